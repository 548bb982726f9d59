// SPDX-License-Identifier: MIT
#include "report/LoggerFacts.h"

#include <cmath>

#include "datafile/TemperatureScale.h"
#include "device/TemperatureUnit.h"
#include "logger/ReadingFormat.h"
#include "report/ReportTexts.h"

namespace {

// Every file this suite writes comes from the one model it downloads from.
const QString kLoggerModel = QStringLiteral("QM471");

// Sums the samples outside the limits and the flagged counts over all excursions, then picks the
// sentence. With 12 outside and 0 flagged the alarm was off; with 12 outside and 5 flagged it was
// on. `held` only matters when nothing is outside.
QString AlarmText(const std::vector<Excursion> &excursions, std::optional<int32_t> held) {
    std::size_t outside = 0, flagged = 0;
    for (const Excursion &excursion : excursions) {
        outside += excursion.sampleCount;
        flagged += excursion.flagged;
    }
    // The samples tell nothing of the switch then; the logger's own record does, when there is one.
    if (outside == 0 && held == 0) return Text(ReportText::kAlarmHeldOnNoneOutside);
    if (outside == 0 && held == 1) return Text(ReportText::kAlarmHeldOffNoneOutside);
    // Reached when `held` is empty or neither 0 nor 1: an empty optional compares unequal to both.
    if (outside == 0) return Text(ReportText::kAlarmNotShown);
    if (flagged == 0) return Text(ReportText::kAlarmOff).arg(outside);
    return Text(ReportText::kAlarmOn).arg(flagged).arg(outside);
}

// The logger holds whole degrees in its own unit; the file, those degrees in °C.
QString HeldTemperature(float celsius, bool fahrenheit) {
    // Rounding undoes the error of the conversion: 46 °F kept as about 7.78 °C may come back a
    // hair off 46 and must still read 46.
    const long long held = std::llround(fahrenheit ? CelsiusToFahrenheit(celsius) : celsius);
    return QString::number(held) + (fahrenheit ? QStringLiteral(" °F") : QStringLiteral(" °C"));
}

QString HeldHumidity(int32_t humidity) {
    return QString::number(humidity) + QLatin1Char(' ') + Text(ReportText::kHumidityUnit);
}

bool SameLimits(const SegmentHeader &a, const SegmentHeader &b) {
    return a.highTemperatureLimitC == b.highTemperatureLimitC && a.lowTemperatureLimitC == b.lowTemperatureLimitC &&
           a.highHumidityLimit == b.highHumidityLimit && a.lowHumidityLimit == b.lowHumidityLimit;
}

}  // namespace

QList<StatisticsLine> LoggerFactLines(const DataFileContent &content, const std::vector<Excursion> &excursions,
                                      std::optional<int32_t> alarmHeld) {
    // The first segment speaks for the file here, so the content must hold at least one; front()
    // on an empty vector is undefined.
    const SegmentHeader &header = content.segments.front().header;
    const bool fahrenheit = IsFahrenheit(header.temperatureUnit);
    // The four limits go into one arg() call, so text already inserted is not searched for further
    // placeholders.
    return {
        {Text(ReportText::kLoggerModel), kLoggerModel},
        {Text(ReportText::kAlarm), AlarmText(excursions, alarmHeld)},
        {Text(ReportText::kHeldLimits),
         Text(ReportText::kHeldLimitsValue)
             .arg(HeldTemperature(header.lowTemperatureLimitC, fahrenheit),
                  HeldTemperature(header.highTemperatureLimitC, fahrenheit), HeldHumidity(header.lowHumidityLimit),
                  HeldHumidity(header.highHumidityLimit))},
    };
}

QStringList LimitWarnings(const DataFileContent &content, const DisplayUnits &units) {
    // Only this first header is checked for crossed and impossible limits; the later ones are just
    // compared with it at the end. At least one segment is needed here too.
    const SegmentHeader &header = content.segments.front().header;
    QStringList warnings;
    // Equal limits do not count as crossed.
    if (header.highTemperatureLimitC < header.lowTemperatureLimitC)
        warnings << Text(ReportText::kTemperatureLimitsCrossed)
                        .arg(TemperatureText(header.highTemperatureLimitC, units),
                             TemperatureText(header.lowTemperatureLimitC, units));
    if (header.highHumidityLimit < header.lowHumidityLimit)
        warnings << Text(ReportText::kHumidityLimitsCrossed)
                        .arg(HumidityText(header.highHumidityLimit), HumidityText(header.lowHumidityLimit));
    // 0 and 100 themselves pass; -1 or 101 gets a warning. Each limit is tested on its own, so two
    // bad ones give two sentences.
    for (const int32_t limit : {header.highHumidityLimit, header.lowHumidityLimit})
        if (limit < 0 || limit > 100) warnings << Text(ReportText::kHumidityLimitOutside).arg(HumidityText(limit));
    for (const float limit : {header.highTemperatureLimitC, header.lowTemperatureLimitC}) {
        if (limit > kHighestShownCelsius)
            warnings << Text(ReportText::kTemperatureLimitTooHigh)
                            .arg(TemperatureText(limit, units), TemperatureText(kHighestShownCelsius, units));
        else if (limit < kAbsoluteZeroCelsius)
            warnings << Text(ReportText::kTemperatureLimitTooLow).arg(TemperatureText(limit, units));
    }
    // The break keeps this to one sentence however many segments differ.
    for (const DataSegment &segment : content.segments) {
        if (SameLimits(segment.header, header)) continue;
        warnings << Text(ReportText::kLimitsDiffer);
        break;
    }
    return warnings;
}
