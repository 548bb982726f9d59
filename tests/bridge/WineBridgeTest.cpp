// SPDX-License-Identifier: MIT
// The wine bridge end to end: a Windows DLL loaded through libRH_Temp_wine.so, its host running
// under wine in the prefix ctest made for this run. What a user meets when the DLL or wine fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>

#include "device/LibraryDevice.h"
#include "support/ScopedVariable.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kBridge = QM471_EXE_FOLDER "libRH_Temp_wine.so";
const std::string kCrashingLogger = TEST_LIBRARY_DIR "/CrashingLogger.dll";
const std::string kCrashingLogger32 = TEST_LIBRARY_DIR "/CrashingLogger32.dll";
const std::string kLoggerWithout13 = TEST_LIBRARY_DIR "/LoggerWithout13.dll";

// What the bridge's English export says now, as a program built before its status export reads it.
std::string BridgesEnglishLine() {
    void *bridge = dlopen(kBridge.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!bridge) return "(the bridge is not loaded)";
    const auto problem = reinterpret_cast<logger_abi::BridgeProblemFn>(dlsym(bridge, logger_abi::kBridgeProblemSymbol));
    char line[1024] = "(no English export)";
    if (problem) problem(line, sizeof line);
    dlclose(bridge);
    return line;
}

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
    // The kind and its details come across the bridge's interface, and its English line says the same.
    const LibraryStatus crashed = device.Problem();
    EXPECT_EQ(crashed.problem, LibraryProblem::kCrashed);
    EXPECT_EQ(crashed.operation, "LoggerStartErase");
    EXPECT_EQ(crashed.number, 0xC0000005);
    EXPECT_EQ(BridgesEnglishLine(), EnglishReason(crashed));
    EXPECT_NE(EnglishReason(crashed).find("crashed in LoggerStartErase with exception 0xc0000005 (access violation)"),
              std::string::npos);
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
    EXPECT_EQ(device.Problem().problem, LibraryProblem::kStoppedInCall) << EnglishReason(device.Problem());
    EXPECT_EQ(device.Problem().operation, "LoggerIsAttached");
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (device.HostReadiness() != LibraryDevice::Readiness::Ready && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(device.LoggerIsAttached(), 1);
}

// Each failure ends in one line naming what to do and the state of no logger attached, never a
// hang: a missing DLL, a damaged one, one for another processor, one without an operation, a 32-bit
// one without 32-bit wine, another user's prefix, a prefix that is a file. The kind and its details
// come across the bridge's interface; the line on stderr and the bridge's English export are its
// English sentence.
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
    // The same DLL marked for an ARM64 machine: the PE header's machine field.
    const fs::path arm = folder / "Arm64.dll";
    {
        std::ifstream in(kCrashingLogger, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const uint32_t pe = static_cast<uint8_t>(bytes[0x3C]) | static_cast<uint8_t>(bytes[0x3D]) << 8;
        bytes[pe + 4] = '\x64';
        bytes[pe + 5] = '\xAA';
        std::ofstream(arm, std::ios::binary) << bytes;
    }
    const fs::path othersPrefix = folder / "others-prefix";
    fs::create_directories(othersPrefix);
    ASSERT_EQ(::chown(othersPrefix.c_str(), getuid() + 1, getgid()), 0) << "the tests run as root in CI";
    const fs::path filePrefix = folder / "file-prefix";
    std::ofstream(filePrefix) << "not a folder\n";
    const bool wine32 = ::access("/usr/lib/wine/wine", X_OK) == 0;

    const struct {
        const char *name;
        std::string dll;
        std::optional<std::string> prefix;  // when the case needs another prefix
        LibraryStatus expected;             // its log: any
        bool throughBridge;
    } cases[] = {
        {"missing DLL", (folder / "RH_Temp.dll").string(), std::nullopt,
         {LibraryProblem::kLibraryMissing, (folder / "RH_Temp.dll").string()}, false},
        {"damaged DLL", damaged.string(), std::nullopt, {LibraryProblem::kNotAValidDll, damaged.string(), {}, 64}, true},
        {"DLL for another processor", arm.string(), std::nullopt,
         {LibraryProblem::kDllForOtherProcessor, arm.string()}, true},
        {"DLL without an operation", kLoggerWithout13, std::nullopt,
         {LibraryProblem::kOperationMissing, kLoggerWithout13, {}, 13}, true},
        {"another user's prefix", kCrashingLogger, othersPrefix.string(),
         {LibraryProblem::kPrefixOtherUser, othersPrefix.string()}, true},
        {"a prefix that is a file", kCrashingLogger, filePrefix.string(),
         {LibraryProblem::kPrefixUnusable, filePrefix.string(), std::strerror(ENOTDIR)}, true},
    };
    const auto failing = [](const std::string &name, const std::string &dll, const std::optional<std::string> &prefixFolder) {
        ScopedVariable prefix("WINEPREFIX", prefixFolder ? prefixFolder : std::optional<std::string>(std::getenv("WINEPREFIX")));
        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        LibraryStatus said;
        std::string english;
        {
            LibraryDevice device(dll, kBridge);
            EXPECT_EQ(WaitForHost(device, 60s), LibraryDevice::Readiness::Failed) << name;
            EXPECT_EQ(device.LoggerIsAttached(), 0) << name;
            EXPECT_EQ(device.LoggerOpen(), -1) << name;
            said = device.Problem();
            english = BridgesEnglishLine();
        }
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 60s) << name;
        EXPECT_NE(message.find(EnglishReason(said)), std::string::npos) << name << ": " << message;
        EXPECT_EQ(message.find('\n'), message.size() - 1) << name << ": one line, said once: " << message;
        return std::pair{said, english};
    };
    for (const auto &c : cases) {
        const auto [said, english] = failing(c.name, c.dll, c.prefix);
        LibraryStatus expected = c.expected;
        expected.log = said.log;
        EXPECT_EQ(said, expected) << c.name << ": " << EnglishReason(said);
        if (c.throughBridge) {
            EXPECT_EQ(english, EnglishReason(said)) << c.name;
        }
    }
    // This machine's wine may run a 32-bit DLL; when it cannot, it is said so, with what to install.
    if (!wine32) {
        const auto [said, english] = failing("32-bit DLL", kCrashingLogger32, std::nullopt);
        EXPECT_TRUE(said.problem == LibraryProblem::kWineMissing || said.problem == LibraryProblem::kWine32Missing)
            << EnglishReason(said);
        EXPECT_NE(EnglishReason(said).find("wine32:i386"), std::string::npos) << EnglishReason(said);
        EXPECT_EQ(english, EnglishReason(said));
    }
}

// A call stuck in the DLL ends at the limit the user set, says why without waiting on the stuck
// call, and a new host answers afterwards.
TEST_F(WineBridge, ACallStuckInTheDllEndsAtItsLimitAndSaysWhy) {
    const ScopedVariable limit("QM471_BRIDGE_CALL_SECONDS", "2");
    LibraryDevice device(kCrashingLogger, kBridge);
    ASSERT_EQ(WaitForHost(device), LibraryDevice::Readiness::Ready);
    EXPECT_TRUE(device.Problem().Usable());
    LoggerConfigRecord record{};
    reinterpret_cast<uint8_t *>(&record)[0] = 'H';
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(device.LoggerWriteConfig(&record), 0);
    const auto taken = std::chrono::steady_clock::now() - start;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_GE(taken, 2s) << "not before its limit";
    EXPECT_LT(taken, 60s) << "ended by its limit, not by the DLL";
    EXPECT_EQ(device.Problem(), LibraryStatus::InCall(LibraryProblem::kCallTimedOut, "LoggerWriteConfig", 2))
        << EnglishReason(device.Problem());
    EXPECT_NE(said.find("did not answer LoggerWriteConfig within 2 s"), std::string::npos) << said;
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (device.LoggerIsAttached() != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(device.LoggerIsAttached(), 1);
    EXPECT_TRUE(device.Problem().Usable());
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
        ASSERT_EQ(WaitForHost(device), LibraryDevice::Readiness::Ready) << EnglishReason(device.Problem());
        EXPECT_EQ(device.LoggerIsAttached(), 1);
        EXPECT_TRUE(fs::exists(prefix / "system.reg")) << "the prefix is made";
    }
    ASSERT_EQ(std::system(("WINEPREFIX='" + prefix.string() + "' \"" WINESERVER "\" -k").c_str()), 0);
    fs::remove_all(prefix);
}

}  // namespace
