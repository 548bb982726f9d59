// SPDX-License-Identifier: MIT
// The °F/°C buttons, Help and Close of the setup window.
#include <QDialog>

#include "platform/ExeFolder.h"
#include "setup/SetupWindowFixture.h"

using namespace setup_ids;

namespace {

// Clicks the unit buttons, Help and Close and checks what the edits, the session's record and the
// shell receive. A unit click takes the temperatures from the edits, converts them to whole
// degrees with the fraction cut off, and puts the result in both the edits and the session's
// record. The conversion needs a loaded unit to start from. Help looks up languageIndex at click
// time, so one open window serves the different languages.
TEST_F(SetupWindowTest, EachUnitConvertsTheLimitsOnceAndBack) {
    device.config = LoggerWith(0);
    device.config.highTemperatureLimit = 100;
    device.config.lowTemperatureLimit = 33;
    Open();

    // (100 - 32) * 5 / 9 = 37.8 becomes 37, and 33 gives 0.6, shown as 0.
    Click(kCelsius);
    EXPECT_EQ(Text(kHighTemperature), "37");
    EXPECT_EQ(Text(kLowTemperature), "0");
    EXPECT_EQ(session.LoggerConfig.highTemperatureLimit, 37);
    EXPECT_EQ(session.LoggerConfig.lowTemperatureLimit, 0);
    EXPECT_EQ(Text(kHighTemperatureUnit), "\u00B0C");
    EXPECT_EQ(Text(kLowTemperatureUnit), "\u00B0C");
    EXPECT_EQ(session.fahrenheitActive, 0);
    EXPECT_EQ(session.celsiusActive, 1);

    Click(kCelsius);  // the unit already in force: no second conversion
    EXPECT_EQ(Text(kHighTemperature), "37");
    EXPECT_EQ(session.LoggerConfig.highTemperatureLimit, 37);

    // Works from the cut values, so the trip back is lossy: 37 * 9 / 5 + 32 = 98.6 becomes 98, not
    // the 100 loaded.
    Click(kFahrenheit);
    EXPECT_EQ(Text(kHighTemperature), "98");
    EXPECT_EQ(Text(kLowTemperature), "32");
    EXPECT_EQ(session.LoggerConfig.highTemperatureLimit, 98);
    EXPECT_EQ(session.LoggerConfig.lowTemperatureLimit, 32);
    EXPECT_EQ(Text(kHighTemperatureUnit), "\u00B0F");
    EXPECT_EQ(session.fahrenheitActive, 1);
    EXPECT_EQ(session.celsiusActive, 0);
    EXPECT_EQ(session.LoggerConfig.temperatureUnit, 0);  // only Save sets the unit
}

TEST_F(SetupWindowTest, EmptyTemperatureEditsConvertAsZero) {
    const struct {
        int32_t loadedUnit;
        int button;
        // An empty edit counts as 0: 0 °F is -17.8 °C, cut toward zero to -17 where rounding would
        // give -18, and 0 °C is 32 °F.
        const char *shown;
    } cases[] = {{0, kCelsius, "-17"}, {1, kFahrenheit, "32"}};
    for (const auto &c : cases) {
        device.config = LoggerWith(c.loadedUnit);
        CSetupDlg opened(session);
        opened.OnInitDialog();
        session.FinishCalls();
        opened.SetItemText(kHighTemperature, QString());
        opened.SetItemText(kLowTemperature, QString());
        qobject_cast<QAbstractButton *>(opened.Item(c.button))->click();
        session.FinishCalls();
        EXPECT_EQ(opened.ItemText(kHighTemperature).toStdString(), c.shown);
        EXPECT_EQ(opened.ItemText(kLowTemperature).toStdString(), c.shown);
    }
}

TEST_F(SetupWindowTest, WithoutALoadNeitherUnitConverts) {
    // With the load failed there is no unit to convert from, so the 100 stays and the label keeps
    // its F/C.
    device.openResult = -1;
    Open();
    window.SetItemText(kHighTemperature, QStringLiteral("100"));
    Click(kCelsius);
    Click(kFahrenheit);
    EXPECT_EQ(Text(kHighTemperature), "100");
    EXPECT_EQ(Text(kHighTemperatureUnit), "F/C");
}

TEST_F(SetupWindowTest, HelpOpensTheDocumentOfTheLanguage) {
    Open();
    const struct {
        int32_t language;
        const char *document;  // nullptr: nothing opened
    } cases[] = {{0, "help/en/setup.html"}, {1, "help/fr/setup.html"}, {2, nullptr}, {-1, nullptr}};
    for (const auto &c : cases) {
        languageIndex = c.language;
        shellRequests.clear();
        Click(kHelp);
        // An index without a document makes the click do nothing rather than fall back to English.
        if (!c.document) {
            EXPECT_TRUE(shellRequests.empty()) << c.language;
            continue;
        }
        ASSERT_EQ(shellRequests.size(), 1u);
        EXPECT_EQ(shellRequests[0].kind, ShellRequest::Kind::OpenDocument);
        EXPECT_EQ(shellRequests[0].path, ExeFolder() + QString::fromLatin1(c.document));
    }
    EXPECT_TRUE(device.written.empty());
}

TEST_F(SetupWindowTest, CloseEndsTheWindowWithoutTouchingTheLogger) {
    Open();
    // Removes the calls of the load so that the check below covers Close alone.
    ClearCalls();
    Click(kClose);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_FALSE(window.IsTimerRunning(1));
    EXPECT_FALSE(window.IsTimerRunning(2));
}

}  // namespace
