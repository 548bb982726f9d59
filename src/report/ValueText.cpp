// SPDX-License-Identifier: MIT
#include "report/ValueText.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>
#include <cmath>
#include <cstdlib>

#include "datafile/TemperatureScale.h"
#include "report/ReportTexts.h"

namespace {

// Formats times, temperatures, humidities, counts and durations for display. Decimals and plurals
// follow the report's language, while dates keep one numeric pattern in both. DisplayUnits decides
// between UTC and local time and between Celsius and Fahrenheit; temperatures arrive in Celsius
// and are converted only here, on their way into text.
QLocale ReportLocale() { return QLocale(ReportInFrench() ? QLocale::French : QLocale::English); }

QString Decimal(double value) { return ReportLocale().toString(value, 'f', 1); }

QDateTime ShownTime(double seconds, const DisplayUnits &units) {
    // Rounded, not cut: 59.9999 s becomes 60000 ms and shows as the next minute instead of second
    // 59.
    const qint64 milliseconds = std::llround(seconds * 1000);
    return units.utc ? QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc())
                     : QDateTime::fromMSecsSinceEpoch(milliseconds);
}

}  // namespace

QString TimeText(int64_t secondsSince1970, const DisplayUnits &units) {
    const QDateTime time = units.utc ? QDateTime::fromSecsSinceEpoch(secondsSince1970, QTimeZone::utc())
                                     : QDateTime::fromSecsSinceEpoch(secondsSince1970);
    // Beyond the dates Qt knows (a damaged file's): the number of seconds, never an empty text.
    if (!time.isValid()) return Text(ReportText::kSeconds).arg(secondsSince1970);
    // The offset is the one in force at that time, so local summer and winter times can differ.
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + UtcOffsetText(time.offsetFromUtc());
}

int ShownUtcOffset(double secondsSince1970, const DisplayUnits &units) {
    return ShownTime(secondsSince1970, units).offsetFromUtc();
}

QStringList TimeTickLines(double secondsSince1970, double step, bool withOffset, const DisplayUnits &units) {
    const QDateTime time = ShownTime(secondsSince1970, units);
    QStringList lines{time.toString(QStringLiteral("yyyy-MM-dd"))};
    // Ticks a day or more apart carry the date alone, even when an offset is asked for.
    if (step >= 86400) return lines;
    // A step of 30 s needs seconds in its labels; from 60 s on, minutes are enough.
    lines << time.toString(step < 60 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    if (withOffset) lines.back() += QLatin1Char(' ') + UtcOffsetText(time.offsetFromUtc());
    return lines;
}

QString UtcOffsetText(int seconds) {
    const int minutes = seconds / 60;
    // The sign comes from the total minutes: -1800 s is -30 minutes and gives "-00:30", where the
    // hour part, 0, would have lost it.
    return (minutes < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2")
               .arg(std::abs(minutes) / 60, 2, 10, QLatin1Char('0'))
               .arg(std::abs(minutes) % 60, 2, 10, QLatin1Char('0'));
}

QString TemperatureUnitText(const DisplayUnits &units) {
    return units.fahrenheit ? QStringLiteral("°F") : QStringLiteral("°C");
}

QString TemperatureText(double celsius, const DisplayUnits &units) {
    // The helper only scales, so the 32 is added here: 25 °C gives 45 + 32 = 77 °F.
    const double shown = units.fahrenheit ? CelsiusDifferenceToFahrenheit(celsius) + 32.0 : celsius;
    return Decimal(shown) + QLatin1Char(' ') + TemperatureUnitText(units);
}

QString TemperatureDifferenceText(double celsius, const DisplayUnits &units) {
    // No 32 is added for a difference: 10 °C is 18 °F.
    return Decimal(units.fahrenheit ? CelsiusDifferenceToFahrenheit(celsius) : celsius) + QLatin1Char(' ') +
           TemperatureUnitText(units);
}

QString HumidityText(double humidity) { return Decimal(humidity) + QLatin1Char(' ') + Text(ReportText::kHumidityUnit); }

namespace {

QString CountText(std::size_t count, ReportText one, ReportText many) {
    // French uses the singular for zero as well, English only for one.
    const bool singular = ReportInFrench() ? count <= 1 : count == 1;
    return Text(singular ? one : many).arg(count);
}

}  // namespace

QString SampleCountText(std::size_t count) { return CountText(count, ReportText::kOneSample, ReportText::kSamples); }
QString SegmentCountText(std::size_t count) {
    return CountText(count, ReportText::kOneSegment, ReportText::kSegmentsCount);
}

QString DurationText(int64_t seconds) {
    // 90061 s splits into 1 day, 1 h, 1 min and 1 s; the remainders keep each part below the next
    // larger unit.
    const int64_t parts[] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
    const QString units[] = {Text(ReportText::kDaysUnit), QStringLiteral("h"), QStringLiteral("min"),
                             QStringLiteral("s")};
    QStringList text;
    for (int i = 0; i < 4; ++i)
        if (parts[i] != 0) text << QStringLiteral("%1 %2").arg(parts[i]).arg(units[i]);
    // Zero parts are left out, so a duration of zero would otherwise be an empty text.
    return text.isEmpty() ? QStringLiteral("0 s") : text.join(QLatin1Char(' '));
}

QString DescriptionText(const SegmentHeader &header) {
    QString text;
    for (const uint16_t unit : header.description) {
        // The text ends at the first zero unit, or at the end of the array when there is none.
        if (unit == 0) break;
        text += QChar(unit);
    }
    return text.trimmed();
}
