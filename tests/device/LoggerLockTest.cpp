// SPDX-License-Identifier: MIT
// The logger lock between programs: the lock file, the nesting of sessions in one process and the
// device whose every open…close session holds it. A second FileLock on the same file plays the
// other program: flock locks of separate opens conflict as those of separate processes do.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "device/FileLock.h"
#include "device/LoggerSession.h"
#include "device/SessionLockedDevice.h"
#include "support/FakeDevice.h"
#include "support/ScopedVariable.h"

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

// Without a runtime folder (cron, a su shell) the lock lives in a folder only this user can make,
// under the state folder: in the shared temporary folder, another user could make it first.
TEST_F(LoggerLockTest, TheLockFileIsInTheRuntimeFolderOrInAPrivateFolderOfTheUsersState) {
    EXPECT_EQ(RuntimeFilePath("qm471-logger.lock"), folder / "qm471-logger.lock");
    const ScopedVariable state("XDG_STATE_HOME", (folder / "state").string());
    // Another user's folder in the temporary one, made first, changes nothing.
    const ScopedVariable temporary("TMPDIR", folder.string());
    const fs::path taken = folder / ("qm471-" + std::to_string(geteuid()));
    fs::create_directories(taken);
    if (geteuid() == 0) {
        ASSERT_EQ(::chown(taken.c_str(), 65534, 65534), 0);
    }
    const fs::path private_ = folder / "state" / "qm471" / "run";
    for (const char *runtime : {"", "relative/folder", "/no/such/folder"}) {
        setenv("XDG_RUNTIME_DIR", runtime, 1);
        EXPECT_EQ(RuntimeFilePath("qm471-logger.lock"), private_ / "qm471-logger.lock") << runtime;
    }
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(RuntimeFilePath("qm471-logger.lock"), private_ / "qm471-logger.lock");
    struct stat status {};
    ASSERT_EQ(::stat(private_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    FileLock lock(RuntimeFilePath("qm471-logger.lock"));
    EXPECT_EQ(lock.Take(milliseconds{0}), FileLock::Result::Taken);
}

// What another user could make of the lock, were it in a folder others can write to, is refused
// with its reason: held, it would keep the user off the logger; a link or a file the user cannot
// lock would keep nobody out.
TEST_F(LoggerLockTest, ALockFileOrFolderThatIsNotTheUsersOwnIsRefused) {
    const fs::path target = folder / "somebody-elses-file";
    std::ofstream(target) << "keep";
    fs::create_directories(folder / "link");
    fs::create_symlink(target, folder / "link" / "qm471-logger.lock");
    fs::create_directories(folder / "shared");
    fs::permissions(folder / "shared", fs::perms::all | fs::perms::sticky_bit);
    fs::create_directories(folder / "theirs");
    fs::create_directories(folder / "their-file");
    std::ofstream(folder / "their-file" / "qm471-logger.lock") << "";
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((folder / "theirs").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown((folder / "their-file" / "qm471-logger.lock").c_str(), 65534, 65534), 0);
    }
    const struct {
        const char *folder;
        const char *refusal;
        bool needsRoot;  // only root can give a file or folder to another user
    } cases[] = {
        {"link", "it is a symbolic link", false},
        {"shared", "others may write in its folder", false},
        {"theirs", "its folder belongs to another user", true},
        {"their-file", "it is not a file of this user's own", true},
    };
    for (const auto &c : cases) {
        if (c.needsRoot && !root) continue;
        SCOPED_TRACE(c.folder);
        FileLock lock(folder / c.folder / "qm471-logger.lock");
        EXPECT_EQ(lock.Take(milliseconds{0}), FileLock::Result::Foreign);
        EXPECT_EQ(lock.Refusal(), c.refusal);
    }
    EXPECT_EQ(fs::file_size(target), 4u);
    EXPECT_FALSE(fs::exists(folder / "shared" / "qm471-logger.lock"));

    // A program's claim says why in one line, and leaves the logger alone.
    fs::create_symlink(target, folder / "qm471-logger.lock");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ClaimLogger(milliseconds{0}), LoggerClaim::Refused);
    EXPECT_FALSE(LoggerSessionGuard(milliseconds{0}).Held());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find((folder / "qm471-logger.lock").string() + " is not used: it is a symbolic link"),
              std::string::npos)
        << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 2) << "one line for each claim";
    fs::remove(folder / "qm471-logger.lock");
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

TEST_F(LoggerLockTest, ALockFileThatCannotBeOpenedKeepsNobodyOut) {
    fs::create_directories(folder / "qm471-logger.lock");  // a folder where the file should be
    FileLock lock(folder / "qm471-logger.lock");
    EXPECT_EQ(lock.Take(milliseconds{0}), FileLock::Result::Unavailable);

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

namespace {

// The program talks to its library through the locking device: what the library says of itself
// (why it cannot be used, that it is still starting) must come through it unchanged.
TEST(SessionLockedDevice, PassesOnWhatTheLibrarySaysOfItself) {
    FakeDevice library;
    SessionLockedDevice device(library, std::chrono::milliseconds{0});
    EXPECT_TRUE(device.Problem().Usable());
    EXPECT_FALSE(device.Starting());
    library.problem = {LibraryProblem::kOperationMissing, "/opt/RH_Temp.dll", {}, 13};
    library.starting = true;
    EXPECT_EQ(device.Problem(), library.problem);
    EXPECT_TRUE(device.Starting());
}

}  // namespace
