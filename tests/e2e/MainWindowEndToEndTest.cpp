// SPDX-License-Identifier: MIT
// The main window over the real loader and the emulated logger library, driven by qm471-emu.
#include <gtest/gtest.h>
#include <signal.h>

#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/LiveReadings.h"
#include "app/MainWindowTemplate.h"
#include "app/QM471Dlg.h"
#include "device/Device.h"
#include "device/FileLock.h"
#include "device/LibraryDevice.h"
#include "logger/ReadingFormat.h"
#include "platform/ExeFolder.h"
#include "platform/StringTable.h"
#include "support/EmuTool.h"
#include "support/ScopedVariable.h"

using namespace main_ids;

namespace {

class MainWindowEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(state.isValid() && files.isValid());
        qputenv("QM471_EMU_STATE", state.path().toUtf8());
        SetExeFolderForTesting(files.path() + QLatin1Char('/'));
        ASSERT_TRUE(device.IsLoaded());
        Emu({"reset"});
    }
    void TearDown() override {
        SetExeFolderForTesting({});
        qunsetenv("QM471_EMU_STATE");
    }

    QTemporaryDir state;
    QTemporaryDir files;
    // One tick, and its answer from the session's thread.
    void Tick(CQM471Dlg &window) {
        window.OnTimer(1);
        session.FinishCalls();
    }

    LibraryDevice device{QM471_EXE_FOLDER "libRH_Temp.so"};
    LoggerSession session{device};
};

TEST_F(MainWindowEndToEnd, ConnectsShowsTheLoggersReadingsAndFollowsThePlug) {
    Emu({"set-current", "23.47", "61.29", "0.5"});
    SetInterfaceLanguage(kLanguageEnglishUK);
    CQM471Dlg window(session);
    window.OnInitDialog();
    ASSERT_EQ(window.ItemText(kStatus), QStringLiteral("Not Connected"));

    Tick(window);
    EXPECT_EQ(window.ItemText(kStatus), QStringLiteral("Connected"));
    EXPECT_EQ(window.ItemText(kTemperature), QStringLiteral("23.4\u00B0C"));
    EXPECT_EQ(window.ItemText(kHumidity), QStringLiteral("61.2"));
    EXPECT_EQ(window.ItemText(kBatteryPercent), QStringLiteral("52%"));

    Emu({"unplug"});
    Tick(window);
    EXPECT_EQ(window.ItemText(kStatus), QStringLiteral("Not Connected"));
    EXPECT_FALSE(window.IsItemEnabled(kSetup));

    Emu({"plug"});
    Emu({"set-config", "unit=f"});
    Tick(window);
    EXPECT_EQ(window.ItemText(kStatus), QStringLiteral("Connected"));
    EXPECT_EQ(window.ItemText(kTemperature), QStringLiteral("74.2\u00B0F"));
    EXPECT_EQ(window.ItemText(kBatteryPercent), QStringLiteral("52%")) << "the gauge stays where it was";
}

TEST_F(MainWindowEndToEnd, AnotherModelIsNeverConnected) {
    Emu({"set-config", "model=QM470"});
    CQM471Dlg window(session);
    window.OnInitDialog();
    Tick(window);
    Tick(window);
    EXPECT_EQ(window.ItemText(kStatus), QStringLiteral("Not Connected"));
    EXPECT_FALSE(window.IsItemShown(kTemperature));
}

}  // namespace

namespace {

// The first copy of the program holds its lock for its whole run; this test holds it in its place.
TEST(SecondStart, SaysTheProgramIsAlreadyRunningAndBringsNothingUp) {
    FileLock firstCopy(RuntimeFilePath("qm471.lock"));
    // A zero wait fails at once if another copy already has the lock. `firstCopy` lives to the end
    // of the test, so the lock is still held while the second copy runs.
    ASSERT_EQ(firstCopy.Take(std::chrono::milliseconds{0}), FileLock::Result::Taken);
    const ToolResult second = RunProgram("qm471", {});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.err, "qm471: the program is already running\n");
    EXPECT_EQ(second.out, "");
}

}  // namespace

namespace {

// The program itself over a library that never returns from LoggerIsAttached: the call hangs on
// the logger session's thread, the window's event loop goes on, and a second start is handed over
// to the running program (the hand-over waits 2 s for an answer, then says "already running").
TEST(HungLibrary, TheRunningProgramAnswersASecondStartWhileItsLibraryHangs) {
    QTemporaryDir folder;  // the program's own folder: its Setup.ini goes there
    ASSERT_TRUE(folder.isValid());
    const std::string program = folder.filePath(QStringLiteral("qm471")).toStdString();
    std::filesystem::copy_file(QM471_EXE_FOLDER "qm471", program);
    const std::string mark = folder.filePath(QStringLiteral("hanging")).toStdString();
    const ScopedVariable library("QM471_DEVICE_LIBRARY", HANGING_LIBRARY);
    const ScopedVariable hangMark("QM471_TEST_HANG_MARK", mark);
    const ScopedVariable display("DISPLAY", ":hung");  // names the hand-over's socket

    const int first = StartProgram(program, {});
    // The first tick's LoggerIsAttached has begun, and will never return.
    for (int waited = 0; waited < 3000 && !std::filesystem::exists(mark); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds{10});
    ASSERT_TRUE(std::filesystem::exists(mark));
    const ToolResult second = RunProgram(program, {});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.err, "");
    kill(first, SIGTERM);
    WaitTool(first);
}

}  // namespace
