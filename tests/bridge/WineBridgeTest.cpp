// SPDX-License-Identifier: MIT
// The wine bridge end to end: a Windows DLL loaded through libRH_Temp_wine.so, its host running
// under wine in the prefix ctest made for this run. What a user meets when the DLL or wine fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/LibraryDevice.h"
#include "support/ScopedVariable.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kBridge = QM471_EXE_FOLDER "libRH_Temp_wine.so";
const std::string kCrashingLogger = TEST_LIBRARY_DIR "/CrashingLogger.dll";
const std::string kCrashingLogger32 = TEST_LIBRARY_DIR "/CrashingLogger32.dll";

class WineBridge : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("WINEPREFIX")) GTEST_SKIP() << "wine is not installed here: the bridge cannot be tested";
    }

    // Waits for the host to answer, or to have failed for good, as qm471-cli does.
    static LibraryDevice::Readiness WaitForHost(LibraryDevice &device, std::chrono::seconds limit = 120s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (device.HostReadiness() == LibraryDevice::Readiness::Starting &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        return device.HostReadiness();
    }
};

TEST_F(WineBridge, ADllAnswersThroughItsHostAndKeepsTheCallersBytes) {
    LibraryDevice device(kCrashingLogger, kBridge);
    ASSERT_TRUE(device.IsLoaded());
    // Until wine has started, a window polling the logger sees none attached and is not held up.
    EXPECT_EQ(device.LoggerIsAttached(), 0);
    ASSERT_EQ(WaitForHost(device), LibraryDevice::Readiness::Ready);
    EXPECT_EQ(device.LoggerIsAttached(), 1);
    ASSERT_EQ(device.LoggerOpen(), 0);

    uint32_t size = 0;
    EXPECT_EQ(device.LoggerGetRecordSize(&size), 1);
    EXPECT_EQ(size, 20000u);
    std::vector<uint8_t> chunk(8192, 0xEE);
    ASSERT_EQ(device.LoggerReadRecords(chunk.data(), 16384, 3616), 3616);
    for (uint32_t i = 0; i < 3616; ++i) ASSERT_EQ(chunk[i], (16384 + i) % 251) << i;
    EXPECT_EQ(chunk[3616], 0xEE) << "a byte past the delivered count was written";

    float values[4] = {0, 0, 7.0f, 2.75f};
    EXPECT_EQ(device.LoggerReadCurrent(values), 1);
    EXPECT_FLOAT_EQ(values[0], 21.5f);
    EXPECT_FLOAT_EQ(values[1], 40.25f);
    EXPECT_FLOAT_EQ(values[2], 7.0f);
    EXPECT_FLOAT_EQ(values[3], 2.75f);

    LoggerConfigRecord config{};
    config.intervalSeconds = 600;
    config.reservedD0[5] = 0x11;
    EXPECT_EQ(device.LoggerReadConfig(&config), 1);
    EXPECT_EQ(std::string(config.modelCode, 5), "QM471");
    EXPECT_EQ(config.intervalSeconds, 600u) << "bytes the library left alone must stay as they were";
    EXPECT_EQ(config.reservedD0[5], 0x11);
    EXPECT_EQ(device.LoggerWriteConfig(&config), 1);
    EXPECT_EQ(config.reservedD0[0], 0x5A) << "the library's changes to the record must come back";
    EXPECT_EQ(device.LoggerEraseStatus(), '3');
    EXPECT_EQ(device.LoggerClose(), 1);
}

TEST_F(WineBridge, ACrashInTheDllFailsThatCallAndALaterCallStartsANewHost) {
    LibraryDevice device(kCrashingLogger, kBridge);
    ASSERT_EQ(WaitForHost(device), LibraryDevice::Readiness::Ready);
    ASSERT_EQ(device.LoggerOpen(), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(device.LoggerStartErase(), 0);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("LoggerStartErase"), std::string::npos) << message;
    EXPECT_EQ(device.LoggerIsAttached(), 0) << "right after a crash the logger is not there";

    // After a short pause the next calls start a new host; the logger must be opened again.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (device.HostReadiness() != LibraryDevice::Readiness::Ready && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(device.HostReadiness(), LibraryDevice::Readiness::Ready);
    EXPECT_EQ(device.LoggerIsAttached(), 1);
    EXPECT_EQ(device.LoggerOpen(), 0);
    LoggerConfigRecord config{};
    EXPECT_EQ(device.LoggerReadConfig(&config), 1);
    EXPECT_EQ(device.LoggerClose(), 1);
}

// Wine's server killed under an idle program (a user's `wineserver -k`): the next call finds the
// host gone without a SIGPIPE ending this process, and a later one starts wine again.
TEST_F(WineBridge, AHostKilledBetweenCallsIsStartedAgain) {
    LibraryDevice device(kCrashingLogger, kBridge);
    ASSERT_EQ(WaitForHost(device), LibraryDevice::Readiness::Ready);
    ASSERT_EQ(std::system("\"" WINESERVER "\" -k"), 0);
    std::this_thread::sleep_for(500ms);
    testing::internal::CaptureStderr();
    EXPECT_EQ(device.LoggerIsAttached(), 0);
    testing::internal::GetCapturedStderr();
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (device.HostReadiness() != LibraryDevice::Readiness::Ready && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(device.LoggerIsAttached(), 1);
}

// Each failure ends in one line naming what to do and the state of no logger attached, never a
// hang: a missing DLL, a damaged one, a 32-bit one without 32-bit wine, another user's prefix.
TEST_F(WineBridge, FailuresSayWhyAndLeaveNoLoggerAttached) {
    const fs::path folder = fs::path(testing::TempDir()) / "wine-bridge-failures";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // A DLL cut short after its headers: still a PE image, but Windows cannot load it.
    const fs::path damaged = folder / "Damaged.dll";
    {
        std::ifstream in(kCrashingLogger, std::ios::binary);
        std::string bytes(4096, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(damaged, std::ios::binary).write(bytes.data(), in.gcount());
    }
    const fs::path othersPrefix = folder / "others-prefix";
    fs::create_directories(othersPrefix);
    ASSERT_EQ(::chown(othersPrefix.c_str(), getuid() + 1, getgid()), 0) << "the tests run as root in CI";
    const bool wine32 = ::access("/usr/lib/wine/wine", X_OK) == 0;

    const struct {
        const char *name;
        std::string dll;
        std::optional<std::string> prefix;  // when the case needs another prefix
        const char *saying;
    } cases[] = {
        {"missing DLL", (folder / "RH_Temp.dll").string(), std::nullopt, "No such file or directory"},
        {"damaged DLL", damaged.string(), std::nullopt, "Damaged.dll"},
        {"another user's prefix", kCrashingLogger, othersPrefix.string(), "belongs to another user"},
        {"32-bit DLL", kCrashingLogger32, std::nullopt, wine32 ? "" : "wine32"},
    };
    for (const auto &c : cases) {
        if (*c.saying == '\0') continue;  // this machine has 32-bit wine: nothing to say
        ScopedVariable prefix("WINEPREFIX", c.prefix ? c.prefix : std::optional<std::string>(std::getenv("WINEPREFIX")));
        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        {
            LibraryDevice device(c.dll, kBridge);
            EXPECT_EQ(WaitForHost(device, 60s), LibraryDevice::Readiness::Failed) << c.name;
            EXPECT_EQ(device.LoggerIsAttached(), 0) << c.name;
            EXPECT_EQ(device.LoggerOpen(), -1) << c.name;
        }
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 60s) << c.name;
        EXPECT_NE(message.find(c.saying), std::string::npos) << c.name << ": " << message;
        EXPECT_EQ(message.find('\n'), message.size() - 1) << c.name << ": one line, said once: " << message;
    }
}

// A call stuck in the DLL ends at the limit the user set, says why without waiting on the stuck
// call, and a new host answers afterwards.
TEST_F(WineBridge, ACallStuckInTheDllEndsAtItsLimitAndSaysWhy) {
    const ScopedVariable limit("QM471_BRIDGE_CALL_SECONDS", "2");
    LibraryDevice device(kCrashingLogger, kBridge);
    ASSERT_EQ(WaitForHost(device), LibraryDevice::Readiness::Ready);
    EXPECT_EQ(device.Problem(), "");
    LoggerConfigRecord record{};
    reinterpret_cast<uint8_t *>(&record)[0] = 'H';
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(device.LoggerWriteConfig(&record), 0);
    const auto taken = std::chrono::steady_clock::now() - start;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_GE(taken, 2s) << "not before its limit";
    EXPECT_LT(taken, 60s) << "ended by its limit, not by the DLL";
    EXPECT_NE(device.Problem().find("did not answer LoggerWriteConfig within 2 s"), std::string::npos)
        << device.Problem();
    EXPECT_NE(said.find("did not answer LoggerWriteConfig within 2 s"), std::string::npos) << said;
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (device.LoggerIsAttached() != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(device.LoggerIsAttached(), 1);
    EXPECT_EQ(device.Problem(), "");
}

// Threads that read through the bridge at once each get their own reply: a reply read out of a
// buffer shared by all callers after the call lock is let go is, now and then, another thread's.
TEST_F(WineBridge, ConcurrentCallersEachGetTheirOwnReply) {
    LibraryDevice device(kCrashingLogger, kBridge);
    ASSERT_EQ(WaitForHost(device), LibraryDevice::Readiness::Ready);
    ASSERT_EQ(device.LoggerOpen(), 0);
    constexpr int kThreads = 8, kCallsEach = 10000;
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&device, &wrong, t] {
            std::vector<uint8_t> chunk(4096);
            const uint32_t offset = 1000u * static_cast<uint32_t>(t);
            for (int call = 0; call < kCallsEach; ++call) {
                const uint16_t got = device.LoggerReadRecords(chunk.data(), offset, 4096);
                bool mine = got == 4096;
                for (uint32_t i = 0; mine && i < 4096; i += 256) mine = chunk[i] == (offset + i) % 251;
                wrong[t] += !mine;
            }
        });
    for (std::thread &thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t << " got replies not its own";
}

// A first start in a prefix that does not exist yet: the bridge makes it (in the background, with
// no display for wine's own box to show on) and the DLL then answers.
TEST_F(WineBridge, AFirstStartMakesItsPrefixAndThenAnswers) {
    const fs::path prefix = fs::path(testing::TempDir()) / "wine-bridge-new-prefix";
    fs::remove_all(prefix);
    const ScopedVariable newPrefix("WINEPREFIX", prefix.string());
    {
        LibraryDevice device(kCrashingLogger, kBridge);
        EXPECT_EQ(device.HostReadiness(), LibraryDevice::Readiness::Starting);
        ASSERT_EQ(WaitForHost(device), LibraryDevice::Readiness::Ready) << device.Problem();
        EXPECT_EQ(device.LoggerIsAttached(), 1);
        EXPECT_TRUE(fs::exists(prefix / "system.reg")) << "the prefix is made";
    }
    ASSERT_EQ(std::system(("WINEPREFIX='" + prefix.string() + "' \"" WINESERVER "\" -k").c_str()), 0);
    fs::remove_all(prefix);
}

}  // namespace
