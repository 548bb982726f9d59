// SPDX-License-Identifier: MIT
// The logger lock between programs: the lock file, the nesting of sessions in one process and the
// device whose every open…close session holds it. A second FileLock on the same file plays the
// other program: flock locks of separate opens conflict as those of separate processes do.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "device/FileLock.h"
#include "device/LoggerSession.h"
#include "device/SessionLockedDevice.h"
#include "support/FakeDevice.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class LoggerLockTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("qm471-lock-test-" + std::to_string(getpid()));
        fs::create_directories(folder);
        const char *previous = std::getenv("XDG_RUNTIME_DIR");
        saved = previous ? previous : "";
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    void TearDown() override {
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        fs::remove_all(folder);
    }

    fs::path folder;
    std::string saved;
};

TEST_F(LoggerLockTest, TheLockFileIsInTheRuntimeFolderOrPerUserInTheTemporaryOne) {
    EXPECT_EQ(RuntimeFilePath("qm471-logger.lock"), folder / "qm471-logger.lock");
    const fs::path shared = fs::temp_directory_path() / ("qm471-logger-" + std::to_string(getuid()) + ".lock");
    for (const char *runtime : {"", "relative/folder", "/no/such/folder"}) {
        setenv("XDG_RUNTIME_DIR", runtime, 1);
        EXPECT_EQ(RuntimeFilePath("qm471-logger.lock"), shared) << runtime;
    }
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(RuntimeFilePath("qm471-logger.lock"), shared);
}

TEST_F(LoggerLockTest, OneHolderAtATimeAndTheLockGoesWithItsHolder) {
    FileLock first(folder / "x.lock");
    FileLock second(folder / "x.lock");
    EXPECT_EQ(first.Take(milliseconds{0}), FileLock::Result::Taken);
    EXPECT_EQ(second.Take(milliseconds{60}), FileLock::Result::Busy);
    first.Release();
    EXPECT_EQ(second.Take(milliseconds{0}), FileLock::Result::Taken);
    { FileLock gone(folder / "y.lock"); ASSERT_EQ(gone.Take(milliseconds{0}), FileLock::Result::Taken); }
    FileLock after(folder / "y.lock");
    EXPECT_EQ(after.Take(milliseconds{0}), FileLock::Result::Taken);
}

TEST_F(LoggerLockTest, ASymbolicLinkIsNeverFollowedAndALockFileThatCannotBeOpenedKeepsNobodyOut) {
    const fs::path target = folder / "somebody-elses-file";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, folder / "qm471-logger.lock");
    FileLock lock(folder / "qm471-logger.lock");
    EXPECT_EQ(lock.Take(milliseconds{0}), FileLock::Result::Unavailable);
    EXPECT_EQ(fs::file_size(target), 4u);

    testing::internal::CaptureStderr();
    EXPECT_EQ(ClaimLogger(milliseconds{0}), LoggerClaim::Held);
    ReleaseLogger();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("qm471-logger.lock"), std::string::npos);
}

TEST_F(LoggerLockTest, SessionsOfOneProcessNestAndTheLastEndReleases) {
    FileLock otherProgram(RuntimeFilePath("qm471-logger.lock"));
    {
        const LoggerSessionGuard outer(milliseconds{0});
        ASSERT_TRUE(outer.Held());
        {
            const LoggerSessionGuard inner(milliseconds{0});
            EXPECT_TRUE(inner.Held());
        }
        EXPECT_EQ(otherProgram.Take(milliseconds{0}), FileLock::Result::Busy);
    }
    EXPECT_EQ(otherProgram.Take(milliseconds{0}), FileLock::Result::Taken);
    const LoggerSessionGuard refused(milliseconds{30});
    EXPECT_FALSE(refused.Held());
}

TEST_F(LoggerLockTest, EveryOpenToCloseSessionOfTheDeviceHoldsTheLock) {
    FakeDevice logger;
    SessionLockedDevice device(logger, milliseconds{0});
    FileLock otherProgram(RuntimeFilePath("qm471-logger.lock"));

    ASSERT_NE(device.LoggerOpen(), -1);
    EXPECT_FALSE(device.Busy());
    EXPECT_NE(device.LoggerOpen(), -1);  // opened again while open: the same session
    EXPECT_EQ(otherProgram.Take(milliseconds{0}), FileLock::Result::Busy);
    device.LoggerClose();
    device.LoggerClose();  // a second close is harmless and releases nothing it does not hold
    ASSERT_EQ(otherProgram.Take(milliseconds{0}), FileLock::Result::Taken);

    logger.calls.clear();
    EXPECT_EQ(device.LoggerOpen(), -1);  // the other program's session: the logger is not touched
    EXPECT_TRUE(device.Busy());
    EXPECT_EQ(device.LoggerIsAttached(), 1);
    EXPECT_EQ(logger.calls, std::vector<std::string>{"IsAttached"});
    otherProgram.Release();

    logger.openResult = -1;  // a failed open ends its session at once
    EXPECT_EQ(device.LoggerOpen(), -1);
    EXPECT_FALSE(device.Busy());
    EXPECT_EQ(otherProgram.Take(milliseconds{0}), FileLock::Result::Taken);
}

}  // namespace
