// SPDX-License-Identifier: MIT
#include <QTimer>

#include "app/MainWindowFixture.h"
#include "device/FileLock.h"

namespace {

using LiveReadingsTest = MainWindowTest;

// Every open that succeeds is closed, and no tick makes more than two open/close sequences.
void ExpectBalancedOpens(const FakeDevice &device) {
    EXPECT_FALSE(device.isOpen);
    // First contact needs two: one session for the configuration, one for the reading.
    EXPECT_LE(device.openCount, 2);
}

TEST_F(LiveReadingsTest, FirstContactWithTheSupportedModelConnectsAndReadsInTheSameTick) {
    device.current[0] = 36.6f;
    device.current[1] = 45.67f;
    device.current[3] = 0.5f;
    Start();
    Tick();
    EXPECT_EQ(device.calls, (std::vector<std::string>{"IsAttached", "Open", "ReadConfig", "Close", "Open",
                                                      "ReadCurrent", "Close"}));
    ExpectBalancedOpens(device);
    EXPECT_EQ(session.loggerConnected, 1);
    EXPECT_EQ(session.deviceState, 1);
    ExpectConnectedView(true);
    EXPECT_EQ(window->ItemText(kTemperature), QStringLiteral("36.5\u00B0C"));
    EXPECT_EQ(window->ItemText(kHumidity), QStringLiteral("45.6"));
    EXPECT_EQ(window->ProgressPos(kBatteryGauge), 52);
    EXPECT_EQ(window->ItemText(kBatteryPercent), QStringLiteral("52%"));

    device.calls.clear();
    device.openCount = 0;
    device.config.temperatureUnit = 0;  // not read again while connected
    Tick();
    EXPECT_EQ(device.calls, (std::vector<std::string>{"IsAttached", "Open", "ReadCurrent", "Close"}));
    EXPECT_EQ(window->ItemText(kTemperature), QStringLiteral("36.5\u00B0C"));
}

TEST_F(LiveReadingsTest, AnotherModelIsNeverTakenAsConnectedButStillRead) {
    for (int byte = 0; byte < 5; ++byte) {
        SetUp();
        device.config.modelCode[byte] = 'X';
        Start();
        Tick();
        Tick();
        EXPECT_EQ(session.loggerConnected, 0) << byte;
        EXPECT_EQ(session.deviceState, 1) << byte;
        ExpectConnectedView(false);
        EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "ReadConfig"), 2) << "tested every tick";
        EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "ReadCurrent"), 2);
        EXPECT_FALSE(device.isOpen);
    }
}

TEST_F(LiveReadingsTest, FailuresAtFirstContactAndWhileReading) {
    struct Case {
        const char *name;
        std::function<void(FakeDevice &)> script;
        uint8_t connected;
        int32_t state;
    };
    const Case cases[] = {
        // Nothing read and the record is still empty: the model test fails.
        {"configuration read fails", [](FakeDevice &d) { d.readConfigResult = 0; }, 0, 0},
        {"open fails at first contact", [](FakeDevice &d) { d.openResult = -1; }, 0, 0},
        // Connected, then the reading's open fails: no-reading display from then on.
        {"open for the reading fails", [](FakeDevice &d) { d.openResults = {0, -1}; }, 1, 2},
        {"current read fails", [](FakeDevice &d) { d.readCurrentResult = 0; }, 1, 2},
    };
    for (const Case &c : cases) {
        SetUp();
        c.script(device);
        Start();
        Tick();
        EXPECT_EQ(session.loggerConnected, c.connected) << c.name;
        EXPECT_EQ(session.deviceState, c.state) << c.name;
        EXPECT_FALSE(device.isOpen) << c.name << ": every successful open is closed";
        if (c.state == 2) {
            Tick();
            EXPECT_EQ(window->ItemText(kStatus), QStringLiteral("Connected")) << c.name;
            EXPECT_EQ(window->ItemText(kTemperature), QStringLiteral("0\u00B0C")) << c.name;
            EXPECT_EQ(window->ItemText(kHumidity), QStringLiteral("0%RH")) << c.name;
            EXPECT_EQ(window->ProgressPos(kBatteryGauge), 0) << c.name;
            EXPECT_EQ(window->ItemText(kBatteryPercent), QStringLiteral("0%")) << c.name;
        }
    }
}

TEST_F(LiveReadingsTest, UnplugAndReplug) {
    device.current[3] = 0.6f;
    Start();
    Tick();
    ASSERT_EQ(window->ProgressPos(kBatteryGauge), 70);

    device.attached = 0;
    device.calls.clear();
    Tick();
    EXPECT_EQ(device.calls, (std::vector<std::string>{"IsAttached"}));
    EXPECT_EQ(session.loggerConnected, 0);
    EXPECT_EQ(session.deviceState, 2);
    ExpectConnectedView(false);

    device.attached = 1;
    device.current[3] = 0.65f;  // higher than before: the gauge does not rise
    Tick();
    EXPECT_EQ(session.loggerConnected, 1);
    ExpectConnectedView(true);
    EXPECT_EQ(window->ProgressPos(kBatteryGauge), 70);
    EXPECT_EQ(window->ItemText(kBatteryPercent), QStringLiteral("70%"));
}

TEST_F(LiveReadingsTest, TheUnitComesFromTheRecordOnEveryTick) {
    device.current[0] = 20.0f;
    Start();
    Tick();
    EXPECT_EQ(window->ItemText(kTemperature), QStringLiteral("20.0\u00B0C"));
    session.LoggerConfig.temperatureUnit = 0;  // as a save in the setup window leaves it
    Tick();
    EXPECT_EQ(window->ItemText(kTemperature), QStringLiteral("68.0\u00B0F"));
}

}  // namespace

namespace {

TEST_F(LiveReadingsTest, WhileAnotherProgramHoldsTheLoggerTheTickIsSkippedAndTheDisplayStays) {
    device.current[0] = 20.0f;
    Start();
    Tick();
    ASSERT_EQ(session.loggerConnected, 1);
    device.calls.clear();
    device.attached = 0;  // would show "Not Connected" if the tick ran
    {
        FileLock otherProgram(RuntimeFilePath("qm471-logger.lock"));
        ASSERT_EQ(otherProgram.Take(std::chrono::milliseconds{0}), FileLock::Result::Taken);
        Tick();
        EXPECT_TRUE(device.calls.empty());
        EXPECT_EQ(session.loggerConnected, 1);
        ExpectConnectedView(true);
        EXPECT_EQ(window->ItemText(kTemperature), QStringLiteral("20.0\u00B0C"));
    }
    Tick();  // the other program is done: the tick runs again
    EXPECT_EQ(device.calls, std::vector<std::string>{"IsAttached"});
    ExpectConnectedView(false);
}

}  // namespace

namespace {

// A reading asked just before the download window opened answers inside that window's loop: it is
// not shown, since the window has taken the connection over (its first poll logs "Connected").
TEST_F(LiveReadingsTest, AReadingAnsweredAfterAWindowOpenedIsNotShown) {
    SetExeFolderForTesting(folder.path() + QLatin1Char('/'));
    Start();
    window->OnTimer(1);  // asked, not yet answered
    CDownLoadDlg &download = window->DownloadWindow();
    QTimer::singleShot(0, &download, [&] {
        session.FinishCalls();  // the reading's answer, inside the download window's loop
        EXPECT_EQ(session.loggerConnected, 0) << "as the download window's opening left it";
        download.OnTimer(1);
        session.FinishCalls();
        EXPECT_EQ(session.statusLog, QStringLiteral("Connected\r\n"));
        download.OnCloseClicked();
    });
    window->OnDownload();
    EXPECT_EQ(session.loggerConnected, 1);
    ExpectConnectedView(true);
}

}  // namespace
