// SPDX-License-Identifier: MIT
#include "cli/TimeInput.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

// Turns a typed date or time into Unix seconds in stages, each of which can refuse the text. A
// regular expression checks the shape, Qt rejects dates and times that do not exist, and the zone
// decides how the moment is computed. Without a time the day's first or last second is used, and
// without a zone the computer's local time applies.
std::optional<int64_t> ParseTimeInput(const QString &text, DayEnd dayEnd) {
    // Qt's ISO reader alone takes "2026-6-1" and week dates too loosely; the shape is checked first.
    static const QRegularExpression shape(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2})(?:[T ](\d{2}:\d{2}(?::\d{2})?)(Z|[+-]\d{2}:\d{2})?)?$)"));
    const QRegularExpressionMatch match = shape.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const QDate date = QDate::fromString(match.captured(1), Qt::ISODate);
    // Refuses text of the right shape that names no real day, such as 2026-02-30.
    if (!date.isValid()) return std::nullopt;
    if (match.captured(2).isEmpty()) {
        // Qt finds the day's real limits, which matters where a clock change skips midnight.
        const QDateTime day = dayEnd == DayEnd::kStart ? date.startOfDay() : date.endOfDay();
        return day.toSecsSinceEpoch();  // endOfDay is 23:59:59.999: its whole second is included
    }
    // Five characters mean that the optional seconds are absent.
    const QTime time = QTime::fromString(
        match.captured(2), match.captured(2).size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
    if (!time.isValid()) return std::nullopt;
    const QString zone = match.captured(3);
    if (zone.isEmpty()) {
        const QDateTime local(date, time, Qt::LocalTime);
        if (!local.isValid()) return std::nullopt;  // skipped by a change to daylight saving
        return local.toSecsSinceEpoch();
    }
    int offset = 0;
    if (zone != QLatin1String("Z")) {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 14 || minutes > 59) return std::nullopt;
        // The sign covers hours and minutes together: "-05:30" gives -(18000 + 1800) = -19800
        // seconds.
        offset = (zone.startsWith(u'-') ? -1 : 1) * (hours * 3600 + minutes * 60);
    }
    return QDateTime(date, time, QTimeZone(offset)).toSecsSinceEpoch();
}

QString TimeInputForms() {
    return QStringLiteral(
        "a date or a date and time: 2026-06-01, 2026-06-01T14:30, 2026-06-01 14:30:15, in local time, or "
        "with Z or an offset: 2026-06-01T14:30+02:00");
}
