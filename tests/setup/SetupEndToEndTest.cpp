// SPDX-License-Identifier: MIT
// The setup window shown from the main window, saving to the emulated logger through the loader.
#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/LiveReadings.h"
#include "app/MainWindowTemplate.h"
#include "app/QM471Dlg.h"
#include "device/LibraryDevice.h"
#include "logger/ReadingFormat.h"
#include "platform/Clock.h"
#include "platform/ExeFolder.h"
#include "platform/StringTable.h"
#include "setup/SetupTemplate.h"
#include "support/FakeDevice.h"
#include "support/ToolRunner.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"

using namespace setup_ids;

namespace {

// Deliberately different from the PC's time below, so the clock found in the logger after the save
// tells which of the two was written.
constexpr uint32_t kEmulatorTime = 1700000000;  // 2023-11-14 22:13:20 UTC
constexpr int64_t kPcTime = 1709647629;         // 2024-03-05 14:07:09 UTC

// Runs the real windows over the real loader and an emulated logger. The command line tool changes
// and inspects the emulator from outside, so what a window shows can be compared with what the
// logger holds. Paths, time, message boxes and shell requests are replaced for the length of each
// test.
class SetupEndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(exeFolder.isValid());
        ASSERT_TRUE(stateFolder.isValid());
        SetExeFolderForTesting(exeFolder.path() + QLatin1Char('/'));
        // Gives each test its own emulator state. It has to be set before the first tool run, or
        // the tool would work on a different state from the one the test means.
        setenv("QM471_EMU_STATE", (stateFolder.path() + QStringLiteral("/state")).toLocal8Bit().constData(), 1);
        Tool({"clock", "freeze", std::to_string(kEmulatorTime)});
        Tool({"reset"});  // the demo logger: °C, alarm on, recognisable reserved bytes
        ASSERT_TRUE(device.IsLoaded());
        // Starts as a program that has not read any logger yet, so whatever appears later came
        // through the library.
        session.LoggerConfig = {};
        session.loggerConnected = 0;
        session.deviceState = 0;
        SetInterfaceLanguage(kLanguageEnglishUK);
        SetCurrentTimeForTesting(kPcTime);
        // Records the text instead of showing a box, which would otherwise wait for a click in the
        // middle of a test.
        SetMessageBoxHandlerForTesting([this](const MessageBoxRequest &request) { messages.push_back(request.text); });
        SetShellHandlerForTesting([](const ShellRequest &) {});
    }
    // The replacements are set through free functions and outlast the fixture; the message handler
    // captures this, so it must not remain after the test object is gone.
    void TearDown() override {
        SetMessageBoxHandlerForTesting({});
        SetShellHandlerForTesting({});
        SetCurrentTimeForTesting(std::nullopt);
        SetExeFolderForTesting({});
        unsetenv("QM471_EMU_STATE");
    }

    // A failing tool run is reported with its error output, but the text is still returned, so
    // callers go on after the failure.
    std::string Tool(const std::vector<std::string> &args) {
        const ToolResult result = RunTool(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }
    // Looks for the name at the start of a line; a newline put before the text lets the first line
    // match too. With "marker: YT\nopen: no\n" and "open", the prefix is found at 11 and is 7
    // long, so the value starts at 11 + 7 - 1 = 17, the 1 being the added newline. It ends at the
    // newline at 19, giving "no". An absent name yields a text no expectation matches.
    std::string Status(const std::string &name) {
        const std::string status = Tool({"status"});
        const std::string prefix = "\n" + name + ": ";
        const std::size_t at = ("\n" + status).find(prefix);
        if (at == std::string::npos) return "(no " + name + ")";
        const std::size_t start = at + prefix.size() - 1;
        return status.substr(start, status.find('\n', start) - start);
    }
    // Talks to the device directly, past the session's queue, so it is called only while no
    // session call is pending. It closes the logger again, as the windows open it for themselves.
    LoggerConfigRecord ReadLogger() {
        LoggerConfigRecord config{};
        EXPECT_NE(device.LoggerOpen(), -1);
        EXPECT_NE(device.LoggerReadConfig(&config), 0);
        device.LoggerClose();
        return config;
    }

    QTemporaryDir exeFolder;
    QTemporaryDir stateFolder;
    // Members are destroyed in reverse order: the session goes before the device it refers to, and
    // both before the folders.
    LibraryDevice device{std::string(QM471_EXE_FOLDER) + "libRH_Temp.so"};
    LoggerSession session{device};
    std::vector<QString> messages;
};

// The item must exist and be a button, since the cast's result is used directly. A real click runs
// the same signal path as the user's.
void Click(Dialog &window, int id) { qobject_cast<QAbstractButton *>(window.Item(id))->click(); }

TEST_F(SetupEndToEndTest, SavedSettingsReachTheLoggerAndTheMainWindowShowsTheNewUnit) {
    // Taken before any window touches the logger, as the yardstick for the reserved bytes compared
    // at the end.
    const LoggerConfigRecord before = ReadLogger();
    CQM471Dlg main(session);
    main.OnInitDialog();
    session.FinishCalls();
    main.OnTimer(1);  // first contact
    session.FinishCalls();
    ASSERT_EQ(session.loggerConnected, 1);
    EXPECT_TRUE(main.ItemText(main_ids::kTemperature).endsWith(QStringLiteral("\u00B0C")));

    CSetupDlg &setup = main.SetupWindow();
    // Copied out of the modal loop, because the text is replaced there and checked only
    // afterwards.
    QString shownDescription;
    // OnSetup does not return until the setup window closes, so the whole visit is queued
    // beforehand. FinishCalls after each step lets the device calls and their answers complete
    // before the next step depends on them.
    QTimer::singleShot(0, &setup, [&] {  // runs inside the setup window's modal loop
        session.FinishCalls();           // the load the opening asked for
        shownDescription = setup.ItemText(kDescription);
        setup.SetItemText(kDescription, QStringLiteral("Freezer B"));
        setup.SetComboSelection(kInterval, 8);  // 2hours
        Click(setup, kFahrenheit);              // 30 °C and 10 °C become 86 °F and 50 °F
        session.FinishCalls();
        Click(setup, kAlarmOff);
        session.FinishCalls();
        setup.SetItemText(kHighHumidity, QStringLiteral("70"));
        setup.SetItemText(kLowHumidity, QStringLiteral("25"));
        setup.CheckItem(kTimeSync, true);
        Click(setup, kSave);
        session.FinishCalls();
        setup.OnTimer(3);  // the completion, without waiting a second for it
        session.FinishCalls();
        // Closing ends the modal loop; without it OnSetup would never return.
        Click(setup, kClose);
        session.FinishCalls();
    });
    main.OnSetup();

    EXPECT_EQ(shownDescription.toStdString(), "Demo logger");
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("Save Configuration Information Success!")});
    EXPECT_EQ(Status("open"), "no");
    EXPECT_EQ(Status("marker"), "YT");
    EXPECT_EQ(Status("description"), "Freezer B");
    // Index 8 in the interval list, two hours, reaches the logger as 7200 seconds.
    EXPECT_EQ(Status("interval"), "7200");
    EXPECT_EQ(Status("unit"), "f");
    EXPECT_EQ(Status("high-rh"), "70");
    EXPECT_EQ(Status("low-rh"), "25");
    // The limits were converted when the unit was clicked: 30 x 9 / 5 + 32 = 86, and 10 x 9 / 5 +
    // 32 = 50.
    EXPECT_EQ(Status("high-temp"), "86");
    EXPECT_EQ(Status("low-temp"), "50");
    EXPECT_EQ(Status("alarm"), "off");
    // The PC time has ten digits; whatever the tool prints after them is left out of the
    // comparison.
    EXPECT_EQ(Status("clock").substr(0, 10), std::to_string(kPcTime));
    EXPECT_EQ(Status("pass1"), "101");
    EXPECT_EQ(Status("pass2"), "202");

    // Beyond the named fields the logger got back exactly what it gave.
    const LoggerConfigRecord after = ReadLogger();
    // The fields are compared one by one because the record as a whole has changed; these bytes
    // have to survive the save untouched.
    EXPECT_EQ(std::memcmp(after.reserved2C, before.reserved2C, sizeof after.reserved2C), 0);
    EXPECT_EQ(std::memcmp(after.modelCode, before.modelCode, sizeof after.modelCode), 0);
    EXPECT_EQ(std::memcmp(after.reserved3D, before.reserved3D, sizeof after.reserved3D), 0);
    EXPECT_EQ(std::memcmp(after.reserved54, before.reserved54, sizeof after.reserved54), 0);
    EXPECT_EQ(std::memcmp(after.reserved70, before.reserved70, sizeof after.reserved70), 0);
    EXPECT_EQ(std::memcmp(after.reservedD0, before.reservedD0, sizeof after.reservedD0), 0);
    EXPECT_EQ(after.clearedValue, 0.0f);

    main.OnTimer(1);  // the next live reading uses the saved unit
    session.FinishCalls();
    EXPECT_TRUE(main.ItemText(main_ids::kTemperature).endsWith(QStringLiteral("\u00B0F")))
        << main.ItemText(main_ids::kTemperature).toStdString();
}

TEST_F(SetupEndToEndTest, PullingTheLoggerOutBlanksTheWindowAndPluggingItBackReloads) {
    // Claims a connection before the window opens, so that the first poll after unplugging finds a
    // change and blanks the window.
    session.loggerConnected = 1;
    CSetupDlg setup(session);
    setup.OnInitDialog();
    session.FinishCalls();
    EXPECT_EQ(setup.ItemText(kDescription).toStdString(), "Demo logger");
    Tool({"unplug"});
    setup.OnTimer(1);
    session.FinishCalls();
    EXPECT_EQ(session.loggerConnected, 0);
    EXPECT_EQ(setup.ItemText(kDescription).toStdString(), " ");
    EXPECT_FALSE(setup.IsItemEnabled(kSave));
    // Changed while the logger is out, so the new values can only appear if plugging in triggers a
    // fresh read.
    Tool({"set-config", "description=Cold room", "unit=f", "high-temp=99"});
    Tool({"plug"});
    setup.OnTimer(1);
    session.FinishCalls();
    EXPECT_EQ(session.loggerConnected, 1);
    EXPECT_EQ(setup.ItemText(kDescription).toStdString(), "Cold room");
    EXPECT_TRUE(setup.IsItemChecked(kFahrenheit));
    // Stored together with the Fahrenheit unit, so 99 is shown as it stands, without conversion.
    EXPECT_EQ(setup.ItemText(kHighTemperature).toStdString(), "99");
    EXPECT_TRUE(setup.IsItemEnabled(kSave));
    EXPECT_EQ(Status("open"), "no");
}

}  // namespace
