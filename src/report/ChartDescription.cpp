// SPDX-License-Identifier: MIT
#include "report/ChartDescription.h"

#include <functional>

#include "datafile/Statistics.h"
#include "report/ReportTexts.h"

namespace {

// Puts a chart into words from its segments and the ranges of its values. The window's two
// alternatives share one sentence and differ only in how they fill its excursion count, so it can
// be given before the samples are read. The title line is built separately but words the period
// the same way. Both take the description from the first segment, so there must be at least one.
QString PeriodText(const std::vector<DataSegment> &segments, const DisplayUnits &units) {
    const TimeSpan span = SpanOf(segments);
    return Text(ReportText::kFromTo).arg(TimeText(span.firstTime, units), TimeText(span.lastTime, units));
}

QString RangeText(const ValueRange &range, const std::function<QString(double)> &text) {
    // A low above the high marks a range without values, which gets a dash instead of two
    // meaningless numbers.
    if (range.low > range.high) return QStringLiteral("—");
    return Text(ReportText::kFromTo).arg(text(range.low), text(range.high));
}

// `count` says how many excursions there are.
QString Alternative(const std::vector<DataSegment> &segments, const ValueRange &temperatureC, const ValueRange &humidity,
                    const QString &count, const DisplayUnits &units) {
    // All five texts go into one `arg` call, which replaces the placeholders in a single pass: a
    // "%1" inside a logger's description stays as written.
    return Text(ReportText::kChartAlternative)
        .arg(DescriptionText(segments.front().header), PeriodText(segments, units),
             RangeText(temperatureC, [&units](double c) { return TemperatureText(c, units); }),
             RangeText(humidity, [](double h) { return HumidityText(h); }), count);
}

}  // namespace

QString ChartAlternative(const DataFileContent &content, const ValueRange &temperatureC, const ValueRange &humidity,
                         std::size_t excursions, const DisplayUnits &units) {
    // None and one have sentences of their own; only from two on is the number put in.
    const QString count = excursions == 0   ? Text(ReportText::kNoExcursion)
                          : excursions == 1 ? Text(ReportText::kOneExcursion)
                                            : Text(ReportText::kExcursionCount).arg(excursions);
    return Alternative(content.segments, temperatureC, humidity, count, units);
}

QString ChartAlternativeWhileReading(const std::vector<DataSegment> &segments, const ValueRange &temperatureC,
                                     const ValueRange &humidity, const DisplayUnits &units) {
    return Alternative(segments, temperatureC, humidity, Text(ReportText::kExcursionsNotYetCounted), units);
}

QString ChartTitleLine(const DataFileContent &content, const QString &fileName, const DisplayUnits &units) {
    const QString dash = QStringLiteral(" — ");
    return DescriptionText(content.segments.front().header) + dash + PeriodText(content.segments, units) + dash + fileName;
}
