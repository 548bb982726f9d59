// SPDX-License-Identifier: MIT
// Save Settings: what reaches the logger, the refusals and failures, and the completion.
#include <QDialog>
#include <QCoreApplication>
#include <QKeyEvent>
#include <functional>

#include "setup/SetupWindowFixture.h"

using namespace setup_ids;

namespace {

// Fills the setup window's controls, clicks Save and compares the record the fake logger was
// handed with the one it had delivered, down to the reserved bytes. The fixture's helpers run a
// handler and then wait for the session's calls, so the checks after them see settled state. A
// successful save has two stages: the click opens the logger and writes, and timer 3 later shows
// the message and closes the logger. Tests set failure results after opening when the load itself
// has to succeed. Tests needing several windows build dialogs on the shared session.
const uint8_t *Bytes(const LoggerConfigRecord &config) { return reinterpret_cast<const uint8_t *>(&config); }

// Compares raw bytes, so a stray change in a reserved or pass-through field counts as a difference
// just as a changed limit would.
bool SameRecord(const LoggerConfigRecord &a, const LoggerConfigRecord &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Fits messages of the fixture's own window in English: the owner must be that window, and the
// caption is Warning even when the icon is Information.
void ExpectMessage(const ShownMessage &shown, const CSetupDlg &window, const char *text, MessageIcon icon) {
    EXPECT_EQ(shown.request.owner, &window);
    EXPECT_EQ(shown.request.text.toStdString(), text);
    EXPECT_EQ(shown.request.caption.toStdString(), "Warning");
    EXPECT_EQ(shown.request.icon, icon);
}

// The user changes every field, then saves.
class SaveTest : public SetupWindowTest {
protected:
    // Leaves a loaded window with unsaved edits and an empty call list, so what a test finds in
    // device.calls comes from its own clicks. The unit is clicked before the temperatures are
    // typed because the click converts what the edits hold: 90 typed first, with Celsius loaded,
    // would become 194.
    void EditEverything() {
        Open();
        window.SetItemText(kDescription, QStringLiteral("North greenhouse, bench 12"));  // 26 characters
        window.SetComboSelection(kInterval, 3);                                         // 1min
        Click(kFahrenheit);
        Click(kAlarmOn);
        window.CheckItem(kTimeSync, true);
        window.SetItemText(kHighHumidity, QStringLiteral("85"));
        window.SetItemText(kLowHumidity, QStringLiteral("15"));
        window.SetItemText(kHighTemperature, QStringLiteral("90"));
        window.SetItemText(kLowTemperature, QStringLiteral("-4"));
        ClearCalls();
    }
};

TEST_F(SaveTest, WritesEveryFieldLeavesTheRestAndCompletesOnTheNextTick) {
    EditEverything();
    Click(kSave);

    EXPECT_EQ(device.calls, (std::vector<std::string>{"Open", "WriteConfig"}));
    ASSERT_EQ(device.written.size(), 1u);
    const LoggerConfigRecord &w = device.written[0];
    const LoggerConfigRecord &loaded = device.config;
    EXPECT_EQ(w.descriptionMarker[0], u'Y');
    EXPECT_EQ(w.descriptionMarker[1], u'T');
    // Of the 26 characters typed, 18 fit the field, so "bench 12" is dropped. The array's own
    // terminator is left out of the comparison, as the field is filled to its last character.
    const char16_t stored[] = u"North greenhouse, ";  // the first 18
    EXPECT_TRUE(std::equal(std::begin(w.description), std::end(w.description), stored));
    EXPECT_EQ(w.clock, static_cast<uint32_t>(kPcTime));
    EXPECT_EQ(std::memcmp(w.reserved2C, loaded.reserved2C, sizeof w.reserved2C), 0);
    const float zero = 0.0f;
    EXPECT_EQ(std::memcmp(&w.clearedValue, &zero, sizeof zero), 0);
    EXPECT_EQ(std::memcmp(w.modelCode, "QM471", 5), 0);
    EXPECT_EQ(std::memcmp(w.reserved3D, loaded.reserved3D, sizeof w.reserved3D), 0);
    EXPECT_EQ(w.intervalSeconds, 60u);
    // 0 is Fahrenheit; the record was loaded with 1, so this shows the clicked radio was stored.
    EXPECT_EQ(w.temperatureUnit, 0);
    EXPECT_EQ(std::memcmp(w.reserved54, loaded.reserved54, sizeof w.reserved54), 0);
    EXPECT_EQ(w.passThrough1, loaded.passThrough1);
    EXPECT_EQ(w.passThrough2, loaded.passThrough2);
    EXPECT_EQ(w.highHumidityLimit, 85);
    EXPECT_EQ(w.lowHumidityLimit, 15);
    EXPECT_EQ(w.highTemperatureLimit, 90);
    EXPECT_EQ(w.lowTemperatureLimit, -4);
    EXPECT_EQ(std::memcmp(w.reserved70, loaded.reserved70, sizeof w.reserved70), 0);
    // Alarm on is stored as 0; the loaded record had 1.
    EXPECT_EQ(w.alarmState, 0);
    EXPECT_EQ(std::memcmp(w.reservedD0, loaded.reservedD0, sizeof w.reservedD0), 0);
    // Byte for byte: the loaded record with exactly these fields changed.
    LoggerConfigRecord expected = loaded;
    std::memcpy(expected.description, stored, sizeof expected.description);
    expected.clock = static_cast<uint32_t>(kPcTime);
    expected.clearedValue = 0.0f;
    expected.intervalSeconds = 60;
    expected.temperatureUnit = 0;
    expected.highHumidityLimit = 85;
    expected.lowHumidityLimit = 15;
    expected.highTemperatureLimit = 90;
    expected.lowTemperatureLimit = -4;
    expected.alarmState = 0;
    EXPECT_EQ(std::vector<uint8_t>(Bytes(w), Bytes(w) + kLoggerConfigSize),
              std::vector<uint8_t>(Bytes(expected), Bytes(expected) + kLoggerConfigSize));
    EXPECT_TRUE(SameRecord(session.LoggerConfig, w));

    // Pending: both buttons off, the logger open, no message yet.
    EXPECT_FALSE(window.IsItemEnabled(kSave));
    EXPECT_FALSE(window.IsItemEnabled(kClose));
    EXPECT_TRUE(window.IsTimerRunning(3));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(device.isOpen);

    Timer(3);
    EXPECT_FALSE(window.IsTimerRunning(3));
    ASSERT_EQ(messages.size(), 1u);
    ExpectMessage(messages[0], window, "Save Configuration Information Success!", MessageIcon::Information);
    EXPECT_TRUE(messages[0].saveEnabled);  // enabled again before the message
    EXPECT_TRUE(messages[0].closeEnabled);
    EXPECT_EQ(messages[0].callsBefore, (std::vector<std::string>{"Open", "WriteConfig"}));  // closed after it
    EXPECT_EQ(device.calls, (std::vector<std::string>{"Open", "WriteConfig", "Close"}));
    EXPECT_TRUE(window.IsTimerRunning(2));

    Click(kClose);  // what was written stays the program's record
    EXPECT_TRUE(SameRecord(session.LoggerConfig, w));
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"Open", "WriteConfig", "Close"}));  // closed once
}

// Leaving by keyboard or close box must not strand an open logger: the pending completion is
// cancelled, its Close is still made, and the success message is dropped.
TEST_F(SaveTest, EndingWhileTheCompletionIsPendingClosesTheLogger) {
    const struct {
        const char *name;
        std::function<void(CSetupDlg &)> end;
    } ways[] = {
        {"Esc or close box", [](CSetupDlg &w) { static_cast<QDialog &>(w).reject(); }},
        {"Enter", [](CSetupDlg &w) {
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QCoreApplication::sendEvent(&w, &enter);
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        // The window is new in each pass but session and device are shared, hence the clearing of
        // the calls below and written.back() for the newest record.
        CSetupDlg opened(session);
        opened.OnInitDialog();
        session.FinishCalls();
        device.calls.clear();
        qobject_cast<QAbstractButton *>(opened.Item(kSave))->click();
        session.FinishCalls();
        ASSERT_TRUE(device.isOpen);
        const LoggerConfigRecord written = device.written.back();
        way.end(opened);
        session.FinishCalls();
        EXPECT_FALSE(opened.IsTimerRunning(3));
        EXPECT_EQ(device.calls, (std::vector<std::string>{"Open", "WriteConfig", "Close"}));
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(SameRecord(session.LoggerConfig, written));
    }
}

// The limits are checked before Open, so a refusal costs no device traffic and leaves the typed
// text for correction.
TEST_F(SaveTest, NegativeHumidityLimitIsRefusedBeforeTheLoggerIsOpened) {
    const struct {
        int edit;
        const char *message;
    } cases[] = {
        {kHighHumidity, "High RH Limit is not a valid integer value!"},
        {kLowHumidity, "Low RH Limit is not a valid integer value!"},
    };
    for (const auto &c : cases) {
        messages.clear();
        // Opens the same window again and retypes the fields; in the second pass 85 replaces the
        // -5 left in the high edit, so the low one is the sole cause of the refusal.
        EditEverything();
        window.SetItemText(c.edit, QStringLiteral("-5"));  // pasted: the edit takes digits only when typed
        Click(kSave);
        ASSERT_EQ(messages.size(), 1u);
        ExpectMessage(messages[0], window, c.message, MessageIcon::Error);
        EXPECT_TRUE(device.calls.empty());
        EXPECT_TRUE(device.written.empty());
        EXPECT_EQ(Text(c.edit), "-5");
        EXPECT_TRUE(window.IsItemEnabled(kSave));
    }
    Click(kClose);  // nothing reached the logger: the program's record is the one read
    // Not trivially true: the Fahrenheit click had converted the session's limits from 30 and -10
    // to 86 and 14, and Close has to undo that.
    EXPECT_TRUE(SameRecord(session.LoggerConfig, device.config));
}

TEST_F(SaveTest, OpenFailureIsReportedAndNothingIsWritten) {
    EditEverything();
    device.openResult = -1;
    Click(kSave);
    ASSERT_EQ(messages.size(), 1u);
    ExpectMessage(messages[0], window, "Open failed!", MessageIcon::Error);
    EXPECT_EQ(device.calls, std::vector<std::string>{"Open"});
    EXPECT_TRUE(window.IsItemEnabled(kSave));
    EXPECT_TRUE(window.IsItemEnabled(kClose));
    EXPECT_FALSE(window.IsTimerRunning(3));
    Click(kClose);
    EXPECT_TRUE(SameRecord(session.LoggerConfig, device.config));
}

// The message comes while the logger is still open; Close follows it, and no completion timer is
// started.
TEST_F(SaveTest, WriteFailureIsReportedThenTheLoggerClosed) {
    EditEverything();
    device.writeConfigResult = 0;
    Click(kSave);
    ASSERT_EQ(messages.size(), 1u);
    ExpectMessage(messages[0], window, "Save configuration information failed!", MessageIcon::Error);
    EXPECT_EQ(messages[0].callsBefore, (std::vector<std::string>{"Open", "WriteConfig"}));
    EXPECT_EQ(device.calls, (std::vector<std::string>{"Open", "WriteConfig", "Close"}));
    EXPECT_TRUE(window.IsItemEnabled(kSave));
    EXPECT_TRUE(window.IsItemEnabled(kClose));
    EXPECT_FALSE(window.IsTimerRunning(3));

    device.writeConfigResult = 1;  // the user may try again
    Click(kSave);
    // The fake records a refused write too: one from the failure, one from the retry.
    EXPECT_EQ(device.written.size(), 2u);
    EXPECT_TRUE(window.IsTimerRunning(3));
}

TEST_F(SaveTest, FailedWriteLeavesTheRecordAsReadOnceTheWindowCloses) {
    EditEverything();
    Click(kCelsius);  // converts the limits in the record at once
    // The click converts the 90 in the edit to (90 - 32) * 5 / 9 = 32, which differs from the
    // loaded 30. Converting the record's earlier 86 would give 30 and hide the change.
    EXPECT_NE(session.LoggerConfig.highTemperatureLimit, device.config.highTemperatureLimit);
    device.writeConfigResult = 0;
    Click(kSave);
    Click(kClose);
    EXPECT_TRUE(SameRecord(session.LoggerConfig, device.config));
}

TEST_F(SetupWindowTest, WithSyncOffTheShownClockIsWritten) {
    Open();
    // Each call stands for one second of timer 2, so the result does not depend on how long the
    // test runs.
    for (int tick = 0; tick < 3; ++tick) Timer(2);
    Click(kSave);
    ASSERT_EQ(device.written.size(), 1u);
    EXPECT_EQ(device.written[0].clock, kLoggerClock + 3);
}

// Text outside the list's entries is parsed into seconds: 15min is 15 * 60 = 900, 3hours is 3 *
// 3600 = 10800, a bare 90 stays 90. A loaded 0 is shown blank and, left untouched, is written back
// as 0 without a refusal.
TEST_F(SetupWindowTest, AnIntervalTypedOrLoadedInTheListsFormsIsSavedAndABlankListKeepsTheLoggersOwn) {
    const struct {
        const char *name;
        uint32_t loaded;
        QString typed;  // empty: nothing typed
        uint32_t saved;
    } cases[] = {
        {"interval not in the list, shown in its forms", 900, QString(), 900},
        {"interval out of range, left blank", 0, QString(), 0},
        {"minutes", 600, QStringLiteral("15min"), 900},
        {"seconds", 600, QStringLiteral("45sec"), 45},
        {"hours", 600, QStringLiteral("3hours"), 10800},
        {"plain seconds", 600, QStringLiteral("90"), 90},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        device.config.intervalSeconds = c.loaded;
        device.written.clear();
        CSetupDlg opened(session);
        opened.OnInitDialog();
        session.FinishCalls();
        if (c.typed.isEmpty()) EXPECT_EQ(opened.ItemText(kInterval), c.loaded ? QStringLiteral("15min") : QString());
        else opened.SetItemText(kInterval, c.typed);
        EXPECT_EQ(opened.ComboSelection(kInterval), -1);
        qobject_cast<QAbstractButton *>(opened.Item(kSave))->click();
        session.FinishCalls();
        ASSERT_EQ(device.written.size(), 1u);
        EXPECT_EQ(device.written[0].intervalSeconds, c.saved);
    }
    EXPECT_TRUE(messages.empty());
}

// A refused interval stops the save before Open. 25hours fails on range, being 90000 seconds
// against a limit of 86400; a typed 0 fails too, though a blank left from loading 0 is accepted.
TEST_F(SetupWindowTest, AnIntervalThatIsNotOneIsRefusedInTheWindowsLanguageAndNothingIsWritten) {
    const struct {
        int language;
        QString typed;
        // nullptr stands for the same text as the first English case, so that case has to stay
        // ahead of the others.
        const char *message;
    } cases[] = {
        {0, QStringLiteral("15 minutes"),
         "The sampling interval must be a number of seconds, or a value such as 15min, 90sec or 3hours, from 1 "
         "second to 24 hours."},
        {0, QStringLiteral("25hours"), nullptr},
        {0, QStringLiteral("0"), nullptr},
        {1, QStringLiteral("soon"),
         "L'intervalle d'échantillonnage doit être un nombre de secondes, ou une valeur comme 15min, 90sec ou "
         "3heures, de 1 seconde à 24 heures."},
    };
    std::string english;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        languageIndex = c.language;
        SetInterfaceLanguage(c.language == 1 ? kLanguageFrench : kLanguageEnglishUK);
        messages.clear();
        device.calls.clear();
        CSetupDlg opened(session);
        opened.OnInitDialog();
        session.FinishCalls();
        device.calls.clear();
        opened.SetItemText(kInterval, c.typed);
        qobject_cast<QAbstractButton *>(opened.Item(kSave))->click();
        session.FinishCalls();
        ASSERT_EQ(messages.size(), 1u);
        if (c.language == 0 && english.empty()) english = messages[0].request.text.toStdString();
        EXPECT_EQ(messages[0].request.text.toStdString(), c.message ? c.message : english);
        EXPECT_EQ(messages[0].request.icon, MessageIcon::Error);
        EXPECT_TRUE(device.calls.empty());
        EXPECT_TRUE(device.written.empty());
        EXPECT_EQ(opened.ItemText(kInterval), c.typed);
    }
}

// A number is read from the front: leading blanks and a plus sign are skipped and reading stops at
// the first other character, so the third text gives 25. Text without leading digits, or none at
// all, gives 0 and is no reason for a message, unlike a negative humidity.
TEST_F(SetupWindowTest, TextsThatAreNotNumbersAreSavedAsZero) {
    Open();
    window.SetItemText(kHighHumidity, QStringLiteral("abc"));
    window.SetItemText(kLowHumidity, QString());
    window.SetItemText(kHighTemperature, QStringLiteral("  +25 degrees"));
    window.SetItemText(kLowTemperature, QStringLiteral("x"));
    Click(kSave);
    ASSERT_EQ(device.written.size(), 1u);
    EXPECT_EQ(device.written[0].highHumidityLimit, 0);
    EXPECT_EQ(device.written[0].lowHumidityLimit, 0);
    EXPECT_EQ(device.written[0].highTemperatureLimit, 25);
    EXPECT_EQ(device.written[0].lowTemperatureLimit, 0);
    EXPECT_TRUE(messages.empty());
}

// With neither radio of a pair checked, Save has no choice to store and must keep the record's
// value; defaults of 0 would switch the unit to Fahrenheit and the alarm on.
TEST_F(SetupWindowTest, UnreadLoggerKeepsUnitAndAlarmOfTheRecord) {
    session.LoggerConfig = LoggerWith(1);  // as the main window read it
    session.LoggerConfig.alarmState = 1;
    // One queued answer: the load gets -1, then Save's Open falls back to openResult, which is 0.
    device.openResults = {-1};  // the load at opening fails: no radio is checked
    Open();
    Click(kSave);
    ASSERT_EQ(device.written.size(), 1u);
    EXPECT_EQ(device.written[0].temperatureUnit, 1);
    EXPECT_EQ(device.written[0].alarmState, 1);
}

TEST_F(SetupWindowTest, SaveWithNoLoggerAtOpeningReportsOpenFailure) {
    session.loggerConnected = 0;
    device.attached = 0;
    device.openResult = -1;
    Open();
    Click(kSave);
    ASSERT_EQ(messages.size(), 1u);
    ExpectMessage(messages[0], window, "Open failed!", MessageIcon::Error);
    EXPECT_TRUE(device.written.empty());
}

TEST_F(SetupWindowTest, MessagesComeInTheInterfaceLanguage) {
    SetInterfaceLanguage(kLanguageFrench);
    Open();
    // Changed after Open, so the failure belongs to Save alone.
    device.openResult = -1;
    Click(kSave);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].request.caption.toStdString(), "Avertissement");
    EXPECT_EQ(messages[0].request.text.toStdString(), "L'ouverture a \u00E9chou\u00E9");
}

}  // namespace
