// SPDX-License-Identifier: MIT
// The setup window following the logger being pulled out and plugged in, and its clock tick.
#include "setup/SetupWindowFixture.h"

using namespace setup_ids;

namespace {

// Covers the change from connected to unplugged, which a poll on timer 1 discovers. The blanking
// happens once, at that change; later polls only ask whether the logger is back.
TEST_F(SetupWindowTest, UnpluggingBlanksTheLoggersValuesAndKeepsTheAlarmRadios) {
    Open();
    // An entry not yet saved, to show that it is blanked along with the loaded values.
    window.SetItemText(kDescription, QStringLiteral("typed"));
    device.attached = 0;
    // Drops the calls made by the load, so the list below holds the poll's alone.
    ClearCalls();
    Timer(1);

    EXPECT_EQ(session.loggerConnected, 0);
    EXPECT_EQ(device.calls, std::vector<std::string>{"IsAttached"});
    for (int id : {kProduct, kClock, kDescription, kHighHumidity, kLowHumidity, kHighTemperature, kLowTemperature})
        EXPECT_EQ(Text(id), " ") << id;
    // Unplugging checks this box itself; it is unchecked after a load.
    EXPECT_TRUE(window.IsItemChecked(kTimeSync));
    // The interval list is editable, so both its selection and its typed text have to be cleared;
    // its text becomes empty, not a space.
    EXPECT_EQ(window.ComboSelection(kInterval), -1);
    EXPECT_EQ(Text(kInterval), "");
    EXPECT_FALSE(window.IsItemChecked(kFahrenheit));
    EXPECT_FALSE(window.IsItemChecked(kCelsius));
    EXPECT_TRUE(window.IsItemChecked(kAlarmOff));  // as loaded
    EXPECT_FALSE(window.IsItemChecked(kAlarmOn));
    EXPECT_EQ(Text(kHighTemperatureUnit), "\u00B0C");  // the unit still in the record
    EXPECT_EQ(Text(kLowTemperatureUnit), "\u00B0C");
    EXPECT_EQ(Text(kProductLabel), "Product#");  // labels stay
    EXPECT_EQ(session.celsiusActive, 1);
    EXPECT_FALSE(window.IsItemEnabled(kSave));
    EXPECT_TRUE(window.IsItemEnabled(kClose));
    // The clock stops ticking, but timer 1 must go on, or plugging the logger back in would never
    // be noticed.
    EXPECT_FALSE(window.IsTimerRunning(2));
    EXPECT_TRUE(window.IsTimerRunning(1));

    ClearCalls();
    Timer(1);  // still out: nothing more happens
    EXPECT_EQ(device.calls, std::vector<std::string>{"IsAttached"});
}

TEST_F(SetupWindowTest, PluggingBackReloadsEveryControlAndDropsUnsavedEntries) {
    Open();
    device.attached = 0;
    Timer(1);
    LoggerConfigRecord other = LoggerWith(0);
    // Six units: the five letters and the terminator, which is needed to end the name before what
    // the longer "Cellar" left in the field.
    std::copy_n(u"Attic", 6, other.description);
    other.intervalSeconds = 30;
    other.alarmState = 0;
    device.config = other;
    device.attached = 1;
    // Typed while the logger is out; the reload replaces it with the record's 80.
    window.SetItemText(kHighHumidity, QStringLiteral("55"));
    ClearCalls();
    Timer(1);

    EXPECT_EQ(session.loggerConnected, 1);
    // One poll does it all: it finds the logger, then opens, reads and closes it, leaving the
    // library free for the next caller.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"IsAttached", "Open", "ReadConfig", "Close"}));
    EXPECT_EQ(Text(kProduct), "Temp && RH Data Logger - USB");
    EXPECT_EQ(Text(kDescription), "Attic");
    // 30 seconds is the third entry, after 5 and 10 seconds, hence index 2.
    EXPECT_EQ(window.ComboSelection(kInterval), 2);
    EXPECT_TRUE(window.IsItemChecked(kFahrenheit));
    EXPECT_TRUE(window.IsItemChecked(kAlarmOn));
    EXPECT_FALSE(window.IsItemChecked(kAlarmOff));
    EXPECT_EQ(Text(kHighHumidity), "80");
    EXPECT_EQ(Text(kHighTemperature), "86");
    EXPECT_EQ(Text(kHighTemperatureUnit), "\u00B0F");
    EXPECT_EQ(session.fahrenheitActive, 1);
    EXPECT_EQ(session.celsiusActive, 0);
    EXPECT_TRUE(window.IsItemEnabled(kSave));
    EXPECT_TRUE(window.IsTimerRunning(2));

    ClearCalls();
    Timer(1);  // still in: nothing more happens
    EXPECT_EQ(device.calls, std::vector<std::string>{"IsAttached"});
}

// Being connected follows from the attachment poll, not from a successful read. Save is therefore
// offered although the product still shows its template text.
TEST_F(SetupWindowTest, LoggerFoundButUnreadableStillCountsAsConnected) {
    // Starts as disconnected so that the poll finds a change from 0 to 1 and tries to load.
    session.loggerConnected = 0;
    device.attached = 0;
    device.openResult = -1;
    Open();
    device.attached = 1;
    Timer(1);
    EXPECT_EQ(session.loggerConnected, 1);
    EXPECT_TRUE(window.IsItemEnabled(kSave));
    EXPECT_FALSE(window.IsTimerRunning(2)) << "no clock was read to tick";
    EXPECT_EQ(Text(kProduct), "Product#");
}

// A clock this window did not read (the main window's old record, or one from before the logger
// was pulled out) neither ticks nor reaches the logger: Save sends the PC's time instead.
TEST_F(SetupWindowTest, ClockNotReadByThisWindowIsNeverTickedNorWritten) {
    const struct {
        const char *name;
        bool replug;  // read at opening, then pulled out and plugged back with the read failing
    } cases[] = {{"load at opening fails", false}, {"reload after replugging fails", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        session.LoggerConfig = LoggerWith(1);
        // A day off the logger's clock, and far from the PC's, so a stale value written by Save
        // would be recognised.
        session.LoggerConfig.clock = kLoggerClock - 86400;  // as the main window read it a day ago
        session.loggerConnected = 1;
        device.attached = 1;
        // Without a replug the first load already fails; with one it must succeed, so that a clock
        // has been read and is ticking before the logger goes.
        device.openResult = c.replug ? 0 : -1;
        device.written.clear();
        // A window of its own for each case, because whether this window has read a clock is
        // exactly what is tested.
        CSetupDlg opened(session);
        opened.OnInitDialog();
        session.FinishCalls();
        if (c.replug) {
            EXPECT_TRUE(opened.IsTimerRunning(2));
            device.attached = 0;
            opened.OnTimer(1);
            session.FinishCalls();
            device.attached = 1;
            // Attached again but not openable: the poll sees the logger return while its reload
            // fails.
            device.openResult = -1;
            opened.OnTimer(1);
            session.FinishCalls();
        }
        EXPECT_FALSE(opened.IsTimerRunning(2));
        // With synchronisation on, the PC's time would be written in any event and the check below
        // would prove nothing.
        opened.CheckItem(kTimeSync, false);  // replugging checked it
        // Only the reads had to fail; the save needs to open the logger.
        device.openResult = 0;
        opened.OnSaveClicked();
        session.FinishCalls();
        ASSERT_EQ(device.written.size(), 1u);
        EXPECT_EQ(device.written[0].clock, static_cast<uint32_t>(kPcTime));
        // The completion step starts the tick, since the clock in the record is now one this
        // window wrote.
        opened.OnTimer(3);
        session.FinishCalls();
        EXPECT_TRUE(opened.IsTimerRunning(2)) << "the clock just written ticks";
    }
}

// Timer 2 advances the clock in the session's record by itself, without a device call. The record
// holds 32-bit seconds, so 0xFFFFFFFF plus one becomes 0 and is shown as the first second of 1970,
// with midnight written as 00 rather than 12.
TEST_F(SetupWindowTest, ClockTicksOneSecondAndWrapsWithoutAskingTheLogger) {
    Open();
    ClearCalls();
    Timer(2);
    EXPECT_EQ(session.LoggerConfig.clock, kLoggerClock + 1);
    EXPECT_EQ(Text(kClock), "01/02/2023 03:04:06AM");
    session.LoggerConfig.clock = 0xFFFFFFFF;
    Timer(2);
    EXPECT_EQ(session.LoggerConfig.clock, 0u);
    EXPECT_EQ(Text(kClock), "01/01/1970 00:00:00AM");
    EXPECT_TRUE(device.calls.empty());
}

}  // namespace
