// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "device/LibraryDevice.h"

namespace {

std::string Library(const char *name) { return std::string(TEST_LIBRARY_DIR) + "/" + name; }

const std::string kSystemDll = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/version.dll";

TEST(LibraryDevice, CallsEveryOperationThroughItsOrdinal) {
    LibraryDevice device(Library("libtest_logger_full.so"));
    ASSERT_TRUE(device.IsLoaded());
    EXPECT_EQ(device.LoggerIsAttached(), 7);
    EXPECT_EQ(device.LoggerOpen(), 11);
    EXPECT_EQ(device.LoggerClose(), 1);
    uint32_t size = 0;
    EXPECT_EQ(device.LoggerGetRecordSize(&size), 1);
    EXPECT_EQ(size, 4242u);
    uint8_t chunk[4] = {};
    EXPECT_EQ(device.LoggerReadRecords(chunk, 0x105, 4), 3);
    EXPECT_EQ(chunk[3], 0x05);
    float current[4] = {};
    EXPECT_EQ(device.LoggerReadCurrent(current), 1);
    EXPECT_FLOAT_EQ(current[0], 21.5f);
    EXPECT_FLOAT_EQ(current[3], 0.5f);
    LoggerConfigRecord config{};
    EXPECT_EQ(device.LoggerReadConfig(&config), 1);
    EXPECT_EQ(std::string(config.modelCode, 5), "QM471");
    EXPECT_EQ(config.alarmState, 1);
    config.intervalSeconds = 60;
    EXPECT_EQ(device.LoggerWriteConfig(&config), 1);
    EXPECT_EQ(device.LoggerStartErase(), 1);
    EXPECT_EQ(device.LoggerEraseStatus(), '3');
}

// A library that cannot be used leaves the program running as if no logger were attached, and says
// why as a kind with its details, and once on stderr as its English sentence. A FIFO under a
// library's name is never opened: with no writer, that would wait for ever.
TEST(LibraryDevice, UnusableLibraryActsAsNoLoggerAndSaysWhy) {
    const std::string fifo = std::filesystem::temp_directory_path() / ("qm471-fifo-" + std::to_string(getpid()));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string dll = QM471_EXE_FOLDER "RH_Temp.dll";
    const std::string notABridge = Library("libtest_logger_full.so");
    const struct {
        std::string path, bridge;
        LibraryProblem problem;
        std::string file;  // the file the problem is about
        int64_t number;
        const char *detail;  // what the loader's words hold, when the kind has them
    } cases[] = {
        {Library("libtest_logger_without_13.so"), {}, LibraryProblem::kOperationMissing, Library("libtest_logger_without_13.so"), 13, ""},
        {Library("libtest_not_a_logger.so"), {}, LibraryProblem::kNotADeviceLibrary, Library("libtest_not_a_logger.so"), 0, ""},
        {Library("no-such-library.so"), {}, LibraryProblem::kLibraryMissing, Library("no-such-library.so"), 0, ""},
        {fifo, {}, LibraryProblem::kNotAFile, fifo, 0, ""},
        {QM471_EXE_FOLDER "qm471-emu", {}, LibraryProblem::kCannotLoad, QM471_EXE_FOLDER "qm471-emu", 0, "qm471-emu"},
        // A Windows DLL needs the bridge: one that lacks the bridge's exports is named with the one missing.
        {dll, notABridge, LibraryProblem::kBridgeUnusable, notABridge, 0, "undefined symbol: RH_Temp_WineBridge_"},
        {dll, {}, LibraryProblem::kBridgeUnusable, "libRH_Temp_wine.so", 0, "No such file or directory"},
        // A system DLL: its ordinals are other functions, under their own names. Refused before wine
        // is asked to load it, where its first call would answer as an unplugged logger.
        {kSystemDll, notABridge, LibraryProblem::kNotADeviceLibrary, kSystemDll, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        if (c.path == kSystemDll && !std::filesystem::exists(kSystemDll)) continue;  // wine is not installed
        testing::internal::CaptureStderr();
        LibraryDevice device(c.path, c.bridge);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(device.IsLoaded());
        const LibraryStatus problem = device.Problem();
        EXPECT_EQ(problem.problem, c.problem) << EnglishReason(problem);
        EXPECT_EQ(problem.number, c.number);
        EXPECT_NE(problem.detail.find(c.detail), std::string::npos) << problem.detail;
        EXPECT_EQ(problem.file, c.file);
        EXPECT_NE(message.find(EnglishReason(problem)), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(device.LoggerIsAttached(), 0);
        EXPECT_EQ(device.LoggerOpen(), -1);
        uint32_t size = 99;
        EXPECT_EQ(device.LoggerGetRecordSize(&size), 0);
        EXPECT_EQ(size, 99u);
        LoggerConfigRecord config{};
        EXPECT_EQ(device.LoggerReadConfig(&config), 0);
        EXPECT_EQ(device.LoggerEraseStatus(), 0);
    }
    std::filesystem::remove(fifo);
}

// Only a full path is loaded: a bare name would be looked up along the library search path (this
// test runs with the test libraries' folder on LD_LIBRARY_PATH), a relative one in the working folder.
TEST(LibraryDevice, LoadsNothingButAFullPath) {
    const std::string saved = std::filesystem::current_path();
    std::filesystem::current_path(TEST_LIBRARY_DIR);
    for (const std::string path : {"libtest_logger_full.so", "./libtest_logger_full.so", ""}) {
        testing::internal::CaptureStderr();
        LibraryDevice device(path);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(device.IsLoaded()) << path;
        EXPECT_EQ(device.Problem(), (LibraryStatus{LibraryProblem::kNotAFullPath, path}));
        EXPECT_NE(message.find("full path"), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(device.LoggerIsAttached(), 0);
    }
    std::filesystem::current_path(saved);
}

}  // namespace
