// SPDX-License-Identifier: MIT
// Opening the setup window: captions, the interval list and the logger's configuration shown.
#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

#include "setup/SetupWindowFixture.h"

using namespace setup_ids;

namespace {

// Reads the entries in list order, since other tests address them by index and a changed order
// would alter the interval saved.
QStringList IntervalEntries(CSetupDlg &window) {
    auto *combo = qobject_cast<QComboBox *>(window.Item(kInterval));
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
    return entries;
}

// Spells out a few texts per language literally, then checks the remaining captions against the
// string table. The literal ones guard against the table itself answering in the wrong language.
TEST_F(SetupWindowTest, CaptionsAndIntervalListComeInTheInterfaceLanguage) {
    const struct {
        int language;
        const char *title, *settings, *clockLabel, *humidityUnit, *save, *oneHour, *twoHours;
    } cases[] = {
        {kLanguageEnglishUK, "Data Logger Setup", "Settings", "Current Date&&Time", "%RH", "Save Settings", "1hour",
         "2hours"},
        {kLanguageFrench, "Configuration Data Logger", "R\u00E9glages", "Date et heure courante", "%HR", "Enregistrer",
         "1heure", "2heures"},
    };
    for (const auto &c : cases) {
        // Set before the window is built, so its captions are filled in this language.
        SetInterfaceLanguage(c.language);
        CSetupDlg opened(session);
        opened.OnInitDialog();
        session.FinishCalls();
        EXPECT_EQ(opened.Title().toStdString(), c.title);
        EXPECT_EQ(opened.ItemText(kSettingsGroup).toStdString(), c.settings);
        EXPECT_EQ(opened.ItemText(kClockLabel).toStdString(), c.clockLabel);
        EXPECT_EQ(opened.ItemText(kLowHumidityUnit).toStdString(), c.humidityUnit);
        EXPECT_EQ(opened.ItemText(kSave).toStdString(), c.save);
        // Only the hour entries differ between the two languages; seconds and minutes are written
        // alike.
        EXPECT_EQ(IntervalEntries(opened), (QStringList{"5sec", "10sec", "30sec", "1min", "5min", "10min", "30min",
                                                        QString::fromUtf8(c.oneHour), QString::fromUtf8(c.twoHours)}));
        // Every control the window captions carries the text of its string.
        const std::pair<int, TextId> captions[] = {
            {kSettingsGroup, TextId::kSettings},
            {kGeneralLabel, TextId::kGeneral},
            {kProductLabel, TextId::kProductNumber},
            {kDateFormatLabel, TextId::kDateTimeFormat},
            {kClockLabel, TextId::kCurrentDateTime},
            {kDescriptionLabel, TextId::kUnitDescription},
            {kIntervalLabel, TextId::kInterval},
            {kDateFormat, TextId::kMonthDateYearTime},
            {kTimeSync, TextId::kTimeSynchronization},
            {kUnitGroup, TextId::kTemperatureUnit},
            {kAlarmGroup, TextId::kAlarmUnit},
            {kAlarmLimitLabel, TextId::kAlarmLimit},
            {kHighHumidityLabel, TextId::kHighHumidityLimit},
            {kLowHumidityLabel, TextId::kLowHumidityLimit},
            {kHighHumidityUnit, TextId::kHumidityUnit},
            {kLowHumidityUnit, TextId::kHumidityUnit},
            {kHighTemperatureLabel, TextId::kHighTemperatureLimit},
            {kLowTemperatureLabel, TextId::kLowTemperatureLimit},
            {kHelp, TextId::kHelp},
            {kSave, TextId::kSaveSettings},
            {kClose, TextId::kClose}};
        for (const auto &[control, text] : captions)
            EXPECT_EQ(opened.ItemText(control).toStdString(), LoadText(text).value().toStdString()) << control;
    }
}

TEST_F(SetupWindowTest, HumidityEditsTakeDigitsOnlyAndTheIntervalListTakesTyping) {
    // Asks the edit's validator directly instead of sending keys. An edit without a validator
    // takes anything, and an intermediate result counts as accepted because typing may go on from
    // there. The text is passed by value since validate wants a string it may modify.
    const auto accepts = [this](int id, QString typed) {
        const QValidator *validator = qobject_cast<QLineEdit *>(window.Item(id))->validator();
        int position = 0;
        return !validator || validator->validate(typed, position) != QValidator::Invalid;
    };
    for (int id : {kHighHumidity, kLowHumidity}) {
        EXPECT_TRUE(accepts(id, QStringLiteral("45"))) << id;
        EXPECT_FALSE(accepts(id, QStringLiteral("-5"))) << id;
        EXPECT_FALSE(accepts(id, QStringLiteral("4a"))) << id;
    }
    // Temperatures can lie below zero, so unlike the humidity edits these must let a minus sign
    // through.
    for (int id : {kHighTemperature, kLowTemperature}) EXPECT_TRUE(accepts(id, QStringLiteral("-10"))) << id;
    EXPECT_TRUE(qobject_cast<QComboBox *>(window.Item(kInterval))->isEditable());
}

// Three records: plain Celsius, Fahrenheit with a missing marker and an unlisted interval, and one
// with values outside the usual. Odd values are shown as they are, not corrected or refused.
TEST_F(SetupWindowTest, LoadShowsTheLoggersConfiguration) {
    struct Case {
        const char *name;
        LoggerConfigRecord config;
        const char *description;
        int interval;
        int checkedUnit;
        const char *unitLabel;
        uint8_t fahrenheit, celsius;
        int checkedAlarm;
        // In the order of the edits array below: high and low humidity, then high and low
        // temperature.
        const char *limits[4];
    };
    LoggerConfigRecord celsius = LoggerWith(1);
    LoggerConfigRecord fahrenheit = LoggerWith(0);
    fahrenheit.descriptionMarker[0] = 0;  // no marker: the description is not shown
    // Two minutes lies between the entries for 1 and 5 minutes; no entry is chosen, hence -1,
    // rather than the nearest.
    fahrenheit.intervalSeconds = 120;     // not in the list
    fahrenheit.alarmState = 0;
    // The radio buttons and the unit label decide differently: for 7 the Celsius button is
    // checked, as for anything but 0, while the label reads °F, as for anything but 1.
    LoggerConfigRecord odd = LoggerWith(7);  // neither 0 nor 1
    // Fills the field to its last unit, so showing it must stop at the field's length and not look
    // for a terminator.
    std::copy_n(u"Greenhouse north 2", 18, odd.description);  // 18 units, no terminator
    odd.intervalSeconds = 7200;
    // Only 0 means that the alarm is on; 5 is shown as off.
    odd.alarmState = 5;
    odd.highHumidityLimit = -5;
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied. With the limit two lines on, it covers both ends of the range.
    odd.lowHumidityLimit = -2147483647 - 1;
    odd.highTemperatureLimit = 2147483647;
    const Case cases[] = {
        {"celsius", celsius, "Cellar", 5, kCelsius, "\u00B0C", 0, 1, kAlarmOff, {"80", "20", "30", "-10"}},
        {"fahrenheit", fahrenheit, "", -1, kFahrenheit, "\u00B0F", 1, 0, kAlarmOn, {"80", "20", "86", "14"}},
        {"odd", odd, "Greenhouse north 2", 8, kCelsius, "\u00B0F", 0, 1, kAlarmOff,
         {"-5", "-2147483648", "2147483647", "14"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        device.config = c.config;
        device.calls.clear();
        CSetupDlg opened(session);
        opened.OnInitDialog();
        session.FinishCalls();
        EXPECT_EQ(device.calls, (std::vector<std::string>{"Open", "ReadConfig", "Close"}));
        // Compares the whole record byte for byte: loading keeps even the values the window cannot
        // show, so a later save can hand them back.
        EXPECT_EQ(std::memcmp(&session.LoggerConfig, &c.config, sizeof session.LoggerConfig), 0);
        EXPECT_EQ(opened.ItemText(kProduct).toStdString(), "Temp && RH Data Logger - USB");
        EXPECT_EQ(opened.ItemText(kClock).toStdString(), "01/02/2023 03:04:05AM");
        EXPECT_EQ(opened.ItemText(kDescription).toStdString(), c.description);
        EXPECT_EQ(opened.ComboSelection(kInterval), c.interval);
        EXPECT_TRUE(opened.IsItemChecked(c.checkedUnit));
        // Checks the other button of the pair too, since a window with both checked would pass the
        // line above.
        EXPECT_FALSE(opened.IsItemChecked(c.checkedUnit == kCelsius ? kFahrenheit : kCelsius));
        EXPECT_EQ(opened.ItemText(kHighTemperatureUnit).toStdString(), c.unitLabel);
        EXPECT_EQ(opened.ItemText(kLowTemperatureUnit).toStdString(), c.unitLabel);
        EXPECT_EQ(session.fahrenheitActive, c.fahrenheit);
        EXPECT_EQ(session.celsiusActive, c.celsius);
        EXPECT_TRUE(opened.IsItemChecked(c.checkedAlarm));
        EXPECT_FALSE(opened.IsItemChecked(c.checkedAlarm == kAlarmOn ? kAlarmOff : kAlarmOn));
        const int edits[] = {kHighHumidity, kLowHumidity, kHighTemperature, kLowTemperature};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(opened.ItemText(edits[i]).toStdString(), c.limits[i]) << edits[i];
        EXPECT_FALSE(opened.IsItemChecked(kTimeSync));
    }
}

// The two failures differ in cleaning up: after a failed open there is nothing to close, after a
// failed read the logger still has to be closed. In both the controls stay as the template made
// them.
TEST_F(SetupWindowTest, FailedLoadKeepsTheTemplateTextsAndSaveEnabled) {
    const struct {
        const char *name;
        // The two results signal failure differently: -1 for open, 0 for read.
        int32_t openResult, readResult;
        std::vector<std::string> calls;
    } cases[] = {
        {"open fails", -1, 1, {"Open"}},
        {"read fails", 0, 0, {"Open", "ReadConfig", "Close"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        device.openResult = c.openResult;
        device.readConfigResult = c.readResult;
        device.calls.clear();
        CSetupDlg opened(session);
        opened.OnInitDialog();
        session.FinishCalls();
        EXPECT_EQ(device.calls, c.calls);
        EXPECT_EQ(opened.ItemText(kProduct).toStdString(), "Product#");
        EXPECT_EQ(opened.ItemText(kClock).toStdString(), "Current Date&&Time");
        EXPECT_EQ(opened.ItemText(kHighTemperatureUnit).toStdString(), "F/C");
        for (int id : {kDescription, kHighHumidity, kLowHumidity, kHighTemperature, kLowTemperature})
            EXPECT_EQ(opened.ItemText(id), QString()) << id;
        EXPECT_EQ(opened.ComboSelection(kInterval), -1);
        for (int id : {kFahrenheit, kCelsius, kAlarmOn, kAlarmOff, kTimeSync}) EXPECT_FALSE(opened.IsItemChecked(id));
        // A failed load does not lock the user out; saving may still be tried.
        EXPECT_TRUE(opened.IsItemEnabled(kSave));
        // Neither flag can be negative, so a sum of 0 means that both are unset.
        EXPECT_EQ(session.fahrenheitActive + session.celsiusActive, 0);
    }
}

// The poll on timer 1 runs in either case, since it is what notices a logger plugged in later.
// Timer 2 depends on the connection known at opening, and Save is enabled even without one.
TEST_F(SetupWindowTest, PollsFromOpeningAndTicksTheClockOnlyWithALogger) {
    for (uint8_t connected : {uint8_t{0}, uint8_t{1}}) {
        session.loggerConnected = connected;
        CSetupDlg opened(session);
        opened.OnInitDialog();
        session.FinishCalls();
        EXPECT_TRUE(opened.IsTimerRunning(1));
        EXPECT_EQ(opened.IsTimerRunning(2), connected == 1);
        EXPECT_TRUE(opened.IsItemEnabled(kSave));
    }
}

}  // namespace
