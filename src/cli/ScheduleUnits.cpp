// SPDX-License-Identifier: MIT
#include "cli/ScheduleUnits.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kMarker = QStringLiteral("# Written by qm471-cli schedule");

// The program as the first word of a unit's command line: quoted for its spaces, with % doubled so
// that systemd does not take it for a specifier. A $ stays as it is: systemd replaces variables in
// the arguments only.
QString ProgramWord(QString text) {
    text.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

std::optional<DailyTime> ParseDailyTime(const QString &text) {
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const DailyTime time{match.captured(1).toInt(), match.captured(2).toInt()};
    if (time.hour > 23 || time.minute > 59) return std::nullopt;
    return time;
}

QString DailyTimeText(DailyTime time) {
    return QStringLiteral("%1:%2").arg(time.hour, 2, 10, QLatin1Char('0')).arg(time.minute, 2, 10, QLatin1Char('0'));
}

bool WrittenBySchedule(const QString &unitText) { return unitText.startsWith(kMarker); }

std::optional<QString> UnitForProgram(const QString &unitTemplate, const QString &program) {
    // systemd refuses such an executable's name outright ("contains special characters").
    for (const QChar c : program)
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return std::nullopt;
    QString unit = unitTemplate;
    unit.replace(QLatin1String("@QM471_CLI@"), ProgramWord(program));
    return kMarker + QStringLiteral(" on for the program it names; `qm471-cli schedule off` removes it.\n") + unit;
}

QString TimeDropIn(DailyTime time) {
    return kMarker + QStringLiteral(" on --at: the time of the nightly download.\n[Timer]\nOnCalendar=\nOnCalendar=*-*-* ") +
           DailyTimeText(time) + QStringLiteral(":00\n");
}

std::optional<DailyTime> TimerTime(const QString &timerUnit, const QStringList &dropIns) {
    static const QRegularExpression daily(QStringLiteral("^\\*-\\*-\\* ([0-9]{2}:[0-9]{2}):00$"));
    QStringList calendars;  // each one elapses: a second line is a second run a day
    for (const QString &file : QStringList{timerUnit} + dropIns)
        for (const QString &line : file.split(QLatin1Char('\n'))) {
            if (!line.startsWith(QLatin1String("OnCalendar="))) continue;
            const QString value = line.mid(11).trimmed();
            if (value.isEmpty())
                calendars.clear();
            else
                calendars.append(value);
        }
    const QRegularExpressionMatch match = calendars.size() == 1 ? daily.match(calendars.first()) : QRegularExpressionMatch();
    return match.hasMatch() ? ParseDailyTime(match.captured(1)) : std::nullopt;
}

std::optional<QDate> NextDayWithout(DailyTime time, const QTimeZone &zone, const QDateTime &from) {
    const QTime wanted(time.hour, time.minute);
    for (const QTimeZone::OffsetData &change : zone.transitions(from, from.addYears(1))) {
        const QDateTime instant = change.atUtc.toUTC();
        const int offsetBefore = zone.offsetFromUtc(instant.addSecs(-1));
        if (change.offsetFromUtc <= offsetBefore) continue;
        // The clock readings it jumps over, written as UTC times: from the old offset's reading of
        // the instant up to the new one's.
        const QDateTime gapStart = instant.addSecs(offsetBefore);
        const QDateTime gapEnd = instant.addSecs(change.offsetFromUtc);
        for (const QDate day : {gapStart.date(), gapEnd.date()}) {
            const QDateTime reading(day, wanted, Qt::UTC);
            if (reading >= gapStart && reading < gapEnd) return day;
        }
    }
    return std::nullopt;
}
