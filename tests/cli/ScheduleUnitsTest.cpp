// SPDX-License-Identifier: MIT
// The nightly download's unit texts: the time of day as typed and as a timer holds it, and the
// program's path put into a unit as systemd reads it (systemd itself checks it in CliScheduleTest).
#include <gtest/gtest.h>

#include "cli/ScheduleUnits.h"

namespace {

// Follows a daily time from typed text to a timer and back, then checks the unit that holds the
// program's path. ParseDailyTime and DailyTimeText must undo each other; TimeDropIn writes a time
// as a drop-in, and TimerTime works out the one time left once the drop-ins are applied in list
// order. NextDayWithout finds the next day on which a zone's clocks skip a time. The inputs are
// texts and fixed dates, so no timer has to be installed.
TEST(ScheduleUnits, TimesOfDayAsTyped) {
    const struct {
        const char *text;
        std::optional<DailyTime> time;
    } cases[] = {
        {"02:00", DailyTime{2, 0}}, {"2:05", DailyTime{2, 5}}, {"00:00", DailyTime{0, 0}}, {"23:59", DailyTime{23, 59}},
        {"24:00", {}},  {"12:60", {}},  {"2", {}},   {"02:0", {}},   {"002:00", {}}, {" 02:00", {}},
        {"02:00:00", {}}, {"-1:00", {}}, {"", {}},    {"ab:cd", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ParseDailyTime(QString::fromLatin1(c.text)), c.time) << c.text;
        // Only an accepted time can be written back. "2:05" becomes "02:05", which must read as
        // the same time.
        if (c.time) {
            EXPECT_EQ(ParseDailyTime(DailyTimeText(*c.time)), c.time) << c.text;
        }
    }
    EXPECT_EQ(DailyTimeText({2, 5}), QStringLiteral("02:05"));
}

// An empty OnCalendar= clears the times set so far and any other adds one. From 02:30, the 23:05
// drop-in leaves 23:05 alone, so TimeDropIn has to clear first; adding 14:00 without clearing
// leaves two times and therefore no answer.
TEST(ScheduleUnits, TheTimeATimerAndItsDropInSet) {
    const QString timer = QStringLiteral("[Timer]\nOnCalendar=*-*-* 02:30:00\nPersistent=true\n");
    const struct {
        const char *name;
        QString timer;
        QStringList dropIns;
        std::optional<DailyTime> time;
    } cases[] = {
        {"the timer alone", timer, {}, DailyTime{2, 30}},
        {"the drop-in schedule writes", timer, {TimeDropIn({23, 5})}, DailyTime{23, 5}},
        {"a drop-in applied after it (systemctl --user edit) sets the time", timer,
         {TimeDropIn({23, 5}), QStringLiteral("[Timer]\nOnCalendar=\nOnCalendar=*-*-* 04:15:00\n")}, DailyTime{4, 15}},
        {"one added without clearing: two runs a day, no one time", timer,
         {TimeDropIn({23, 5}), QStringLiteral("[Timer]\nOnCalendar=*-*-* 14:00:00\n")}, {}},
        {"a drop-in that sets no time leaves it", timer, {TimeDropIn({23, 5}), QStringLiteral("[Timer]\nPersistent=false\n")},
         DailyTime{23, 5}},
        {"cleared, and nothing after", timer, {QStringLiteral("[Timer]\nOnCalendar=\n")}, {}},
        {"not a daily time", QStringLiteral("[Timer]\nOnCalendar=Mon *-*-* 02:30:00\n"), {}, {}},
        {"no timer", {}, {}, {}},
    };
    for (const auto &c : cases) EXPECT_EQ(TimerTime(c.timer, c.dropIns), c.time) << c.name;
}

// systemd skips a timer's day whose time the clocks jump over.
TEST(ScheduleUnits, TheDayATimeOfDayDoesNotOccur) {
    // A fixed start, so the expected days do not depend on when the test runs.
    const QDateTime from(QDate(2027, 1, 3), QTime(12, 0), Qt::UTC);
    // Paris jumps from 02:00 to 03:00, so 02:00 and 02:59 are skipped while 01:59 and 03:00 occur.
    // Lord Howe moves by half an hour only, from 02:00 to 02:30, which skips 02:15.
    const struct {
        const char *zone;
        DailyTime time;
        std::optional<QDate> day;
    } cases[] = {
        {"Europe/Paris", {2, 30}, QDate(2027, 3, 28)}, {"Europe/Paris", {2, 0}, QDate(2027, 3, 28)},
        {"Europe/Paris", {2, 59}, QDate(2027, 3, 28)}, {"Europe/Paris", {3, 0}, {}},
        {"Europe/Paris", {1, 59}, {}},                 {"America/New_York", {2, 30}, QDate(2027, 3, 14)},
        {"UTC", {2, 30}, {}},                          {"Australia/Lord_Howe", {2, 15}, QDate(2027, 10, 3)},
    };
    for (const auto &c : cases) {
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid()) << c.zone;
        EXPECT_EQ(NextDayWithout(c.time, zone, from), c.day) << c.zone << " " << DailyTimeText(c.time).toStdString();
    }
}

// systemd reads % as the start of a specifier, so a literal one must be doubled.
TEST(ScheduleUnits, TheProgramGoesInQuotedWithItsPercentSignsDoubled) {
    const QString unitTemplate = QStringLiteral("[Service]\nExecStart=@QM471_CLI@ download\n");
    const std::optional<QString> unit = UnitForProgram(unitTemplate, QStringLiteral("/home/ann/build 50% $HOME/qm471-cli"));
    ASSERT_TRUE(unit);
    EXPECT_TRUE(WrittenBySchedule(*unit));
    EXPECT_FALSE(WrittenBySchedule(unitTemplate));
    // Only the end is compared, as the text put before [Service] is not fixed here.
    EXPECT_TRUE(unit->endsWith(QStringLiteral("\n[Service]\nExecStart=\"/home/ann/build 50%% $HOME/qm471-cli\" download\n")))
        << unit->toStdString();
    // These characters are refused, not escaped: no unit comes back.
    for (const char *refused : {"/a\"b/qm471-cli", "/a'b/qm471-cli", "/a\\b/qm471-cli", "/a\nb/qm471-cli", "/a\tb/qm471-cli"})
        EXPECT_FALSE(UnitForProgram(unitTemplate, QString::fromLatin1(refused))) << refused;
}

}  // namespace
