// SPDX-License-Identifier: MIT
#include "report/ChartDescription.h"

#include <functional>

#include "datafile/Statistics.h"
#include "report/ReportTexts.h"

namespace {

// Puts a chart into words. Both public functions take the description from the first segment's
// header and the period from the span of the segments, so the content must hold at least one
// segment: front() of an empty vector is undefined.
QString PeriodText(const DataFileContent &content, const DisplayUnits &units) {
    const TimeSpan span = SpanOf(content.segments);
    return Text(ReportText::kFromTo).arg(TimeText(span.firstTime, units), TimeText(span.lastTime, units));
}

// A low above the high gives a lone dash; equal ends, such as 5 and 5, are still written as a
// range.
QString RangeText(const ValueRange &range, const std::function<QString(double)> &text) {
    if (range.low > range.high) return QStringLiteral("—");
    return Text(ReportText::kFromTo).arg(text(range.low), text(range.high));
}

}  // namespace

QString ChartTitleLine(const DataFileContent &content, const QString &fileName, const DisplayUnits &units) {
    const QString dash = QStringLiteral(" — ");
    return DescriptionText(content.segments.front().header) + dash + PeriodText(content, units) + dash + fileName;
}

QString ChartAlternative(const DataFileContent &content, const ValueRange &temperatureC, const ValueRange &humidity,
                         std::size_t excursions, const DisplayUnits &units) {
    const QString count = excursions == 0   ? Text(ReportText::kNoExcursion)
                          : excursions == 1 ? Text(ReportText::kOneExcursion)
                                            : Text(ReportText::kExcursionCount).arg(excursions);
    // One arg() call fills the places in a single pass, so a description that itself contains "%2"
    // is not taken for a place to fill.
    return Text(ReportText::kChartAlternative)
        .arg(DescriptionText(content.segments.front().header), PeriodText(content, units),
             RangeText(temperatureC, [&units](double c) { return TemperatureText(c, units); }),
             RangeText(humidity, [](double h) { return HumidityText(h); }), count);
}
