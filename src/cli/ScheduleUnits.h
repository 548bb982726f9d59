// SPDX-License-Identifier: MIT
// The texts of the nightly download's systemd user units: the units a copy of the program outside
// the package writes for itself, and the drop-in that holds the time of day.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QStringList>
#include <optional>

constexpr const char *kDownloadService = "qm471-download.service";
constexpr const char *kDownloadTimer = "qm471-download.timer";
// Beside the timer, in qm471-download.timer.d/.
constexpr const char *kTimeDropIn = "at.conf";

struct DailyTime {
    int hour = 0;
    int minute = 0;
    bool operator==(const DailyTime &) const = default;
};

// "HH:MM" or "H:MM", 00:00 to 23:59; nothing for anything else.
std::optional<DailyTime> ParseDailyTime(const QString &text);
// "02:05"
QString DailyTimeText(DailyTime time);

// The first line of every file `schedule` writes: what it may replace or remove, and nothing else.
bool WrittenBySchedule(const QString &unitText);

// A unit template of the package (`@QM471_CLI@` where the program goes) made into a unit that runs
// `program`, marked as written by `schedule`. Nothing for a path systemd refuses to run: one that
// holds a quote, an apostrophe, a backslash or a control character.
std::optional<QString> UnitForProgram(const QString &unitTemplate, const QString &program);

// The drop-in that replaces the timer's time of day.
QString TimeDropIn(DailyTime time);

// The time of day a timer unit, then its drop-ins in the order systemd applies them, set with
// OnCalendar in the form these units use ("*-*-* HH:MM:SS"); an empty OnCalendar= clears the ones
// before it, as systemd reads it. Nothing unless exactly one is left and it is of that form.
std::optional<DailyTime> TimerTime(const QString &timerUnit, const QStringList &dropIns);

// The first day in the year after `from` on which `time` does not occur in `zone`, the clocks going
// forward past it: a timer set to it does not elapse that day at all.
std::optional<QDate> NextDayWithout(DailyTime time, const QTimeZone &zone, const QDateTime &from);
