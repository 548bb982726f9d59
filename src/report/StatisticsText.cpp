// SPDX-License-Identifier: MIT
#include "report/StatisticsText.h"

#include "device/TemperatureUnit.h"
#include "report/ReportTexts.h"

namespace {

// Writes figures and file facts as label and value pairs. StatisticsLines needs statistics that
// are already worked out, while FileFactLines reads only the segments and so can be shown earlier.
// Both leave number, unit and time formats to the ValueText functions and use the small helpers
// here to join two values in one text.
const QString kNone = QStringLiteral("—");

QString AtTime(const QString &value, int64_t time, const DisplayUnits &units) {
    // One arg() call puts in both texts, so a percent sign inside the value is not taken for a
    // place marker.
    return Text(ReportText::kValueAtTime).arg(value, TimeText(time, units));
}

QString OutsideText(std::size_t count, int64_t seconds) {
    // Nothing outside the limit still gives a full text, a count of zero and "0 s".
    return Text(ReportText::kCountAndDuration).arg(SampleCountText(count), DurationText(seconds));
}

QString IntervalText(const std::optional<int32_t> &interval) {
    // No interval means there is no single one to name, and a sentence saying so takes its place.
    return interval ? Text(ReportText::kSeconds).arg(*interval) : Text(ReportText::kIntervalsDiffer);
}

QString RangeText(const QString &low, const QString &high) { return low + QStringLiteral(" – ") + high; }

}  // namespace

QList<StatisticsLine> StatisticsLines(const Statistics &statistics, const DisplayUnits &units) {
    const ValueSummary &t = statistics.temperatureC;
    const ValueSummary &h = statistics.humidity;
    const bool hasT = t.count > 0;
    const bool hasH = h.count > 0;
    // Tested apart from the two channels: samples may exist while one channel has no value, and
    // then the times are shown but that channel's lines hold the dash.
    const bool hasSamples = statistics.sampleCount > 0;
    const LimitSummary &tl = statistics.temperatureLimits;
    const LimitSummary &hl = statistics.humidityLimits;
    // Every line must be present whatever the input, because StatisticsModel takes its row count
    // and labels from empty statistics and reads values by position. A line added on a condition
    // would shift the rows against their labels. Deviations go through TemperatureDifferenceText,
    // as a spread of 1 °C is 1.8 °F and not 33.8 °F.
    return {
        {Text(ReportText::kFirstSample), hasSamples ? TimeText(statistics.firstTime, units) : kNone},
        {Text(ReportText::kLastSample), hasSamples ? TimeText(statistics.lastTime, units) : kNone},
        {Text(ReportText::kSampleCount), QString::number(statistics.sampleCount)},
        {Text(ReportText::kInterval), IntervalText(statistics.interval)},
        {Text(ReportText::kMinimumTemperature),
         hasT ? AtTime(TemperatureText(t.minimum, units), t.minimumTime, units) : kNone},
        {Text(ReportText::kMaximumTemperature),
         hasT ? AtTime(TemperatureText(t.maximum, units), t.maximumTime, units) : kNone},
        {Text(ReportText::kMeanTemperature), hasT ? TemperatureText(t.mean, units) : kNone},
        {Text(ReportText::kTemperatureDeviation), hasT ? TemperatureDifferenceText(t.standardDeviation, units) : kNone},
        {Text(ReportText::kMeanKineticTemperature),
         statistics.meanKineticTemperatureC ? TemperatureText(*statistics.meanKineticTemperatureC, units) : kNone},
        {Text(ReportText::kMinimumHumidity), hasH ? AtTime(HumidityText(h.minimum), h.minimumTime, units) : kNone},
        {Text(ReportText::kMaximumHumidity), hasH ? AtTime(HumidityText(h.maximum), h.maximumTime, units) : kNone},
        {Text(ReportText::kMeanHumidity), hasH ? HumidityText(h.mean) : kNone},
        {Text(ReportText::kHumidityDeviation), hasH ? HumidityText(h.standardDeviation) : kNone},
        {Text(ReportText::kAboveHighTemperature), OutsideText(tl.aboveCount, tl.aboveSeconds)},
        {Text(ReportText::kBelowLowTemperature), OutsideText(tl.belowCount, tl.belowSeconds)},
        {Text(ReportText::kAboveHighHumidity), OutsideText(hl.aboveCount, hl.aboveSeconds)},
        {Text(ReportText::kBelowLowHumidity), OutsideText(hl.belowCount, hl.belowSeconds)},
    };
}

QList<StatisticsLine> FileFactLines(const std::vector<DataSegment> &segments, const DisplayUnits &units) {
    // Not the statistics: the window shows these before it has worked those out.
    const TimeSpan whole = SpanOf(segments);
    // front() needs at least one segment. Limits and logger unit are those of the first segment,
    // while the period and interval are taken over all of them.
    const SegmentHeader &header = segments.front().header;
    // The limits are converted to the units chosen for display, but the last line gives the
    // logger's own unit, so it can read °F beside limits in °C.
    return {
        {Text(ReportText::kPeriod),
         Text(ReportText::kFromTo).arg(TimeText(whole.firstTime, units), TimeText(whole.lastTime, units))},
        {Text(ReportText::kInterval), IntervalText(whole.interval)},
        {Text(ReportText::kSegments), QString::number(segments.size())},
        {Text(ReportText::kTemperatureLimits), RangeText(TemperatureText(header.lowTemperatureLimitC, units),
                                                         TemperatureText(header.highTemperatureLimitC, units))},
        {Text(ReportText::kHumidityLimits),
         RangeText(HumidityText(header.lowHumidityLimit), HumidityText(header.highHumidityLimit))},
        {Text(ReportText::kLoggerUnit),
         IsFahrenheit(header.temperatureUnit) ? QStringLiteral("°F") : QStringLiteral("°C")},
    };
}
