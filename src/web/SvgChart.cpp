// SPDX-License-Identifier: MIT
#include "web/SvgChart.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <functional>

#include "datafile/Excursions.h"
#include "datafile/Statistics.h"
#include "datafile/TemperatureScale.h"
#include "report/ChartDescription.h"
#include "report/ChartRuns.h"
#include "report/LimitSteps.h"
#include "report/ReportTexts.h"
#include "report/TimeTicks.h"
#include "web/Markup.h"

namespace {

// The chart program's colours, so a page and a report read alike.
constexpr const char *kTemperatureColor = "#c0392b";
constexpr const char *kHumidityColor = "#21619c";
constexpr const char *kTemperatureMarkColor = "#e67e22";
constexpr const char *kHumidityMarkColor = "#8e44ad";
constexpr const char *kTemperatureMarkEdge = "#a45a18";
constexpr const char *kHumidityMarkEdge = "#65307b";

constexpr double kLeft = 64;
constexpr double kTop = 28;
// The same margin is left on both sides, for the temperature labels on the left and the humidity
// labels on the right.
constexpr double kPlotWidth = kSvgChartWidth - 2 * kLeft;
constexpr double kPlotHeight = 290;
// 28 + 290 = 318, the lower edge, as y grows downwards in SVG. Time labels and the axis title are
// placed below it.
constexpr double kBottom = kTop + kPlotHeight;
// As the chart program's window: two pixels a column, marks at most one every two columns, a time
// label every 100 pixels at most, six value ticks asked of the nice numbers.
constexpr int kPixelsPerColumn = 2;
constexpr int kColumnsPerMarker = 2;
constexpr int kPixelsPerTimeLabel = 100;
// The upper bound however wide the plot is; ChartSvg holds the count between 2 and this.
constexpr int kMaxTimeTicks = 11;
constexpr int kValueTicks = 6;
constexpr double kMarkDiameter = 6;

// `ticks` counts both ends, so it must be at least 2: ValueTicks divides the range by ticks - 1.
struct Axis {
    double low = 0;
    double high = 1;
    int ticks = 2;
};

// Qt's nice numbers for a value axis (QValueAxis::applyNiceNumbers), so the page's ticks are the
// chart program's.
double NiceNumber(double x, bool ceiling) {
    // The power of ten at or below x, which leaves q from 1 up to 10. x must be above zero for the
    // logarithm. Rounding 30.8 up: z is 10, q is 3.08, nice is 5 and the result 50.
    const double z = std::pow(10.0, std::floor(std::log10(x)));
    const double q = x / z;
    double nice;
    if (ceiling)
        nice = q <= 1.0 ? 1 : q <= 2.0 ? 2 : q <= 5.0 ? 5 : 10;
    else
        nice = q < 1.5 ? 1 : q < 3.0 ? 2 : q < 7.0 ? 5 : 10;
    return nice * z;
}

// Widens the range by a margin, then moves both ends out to whole steps. For 2 to 30 the margin is
// 1.4, giving 0.6 to 31.4; the range 30.8 becomes 50 and the step 10, so the axis runs from 0 to
// 40 with 5 ticks.
Axis FittedAxis(double low, double high) {
    // With no finite value to show, 0 to 1 stands in, which ends as an axis from -0.5 to 1.5.
    if (!std::isfinite(low) || !std::isfinite(high)) low = 0, high = 1;
    // At least 0.5 on each side, so a flat line still gets an axis with height: 20 to 20 becomes
    // 19.5 to 20.5, and NiceNumber is not asked for the logarithm of zero.
    const double margin = std::max((high - low) * 0.05, 0.5);
    low -= margin;
    high += margin;
    const double range = NiceNumber(high - low, true);
    const double step = NiceNumber(range / (kValueTicks - 1), false);
    const double first = std::floor(low / step);
    const double last = std::ceil(high / step);
    return {first * step, last * step, static_cast<int>(last - first) + 1};
}

// Coordinates always have a decimal point, whatever the page's language: in a points list a
// decimal comma would read as a separator. Labels for the reader go through QLocale instead.
QString Number(double value) { return QString::number(value, 'f', 2); }

class Mapping {
public:
    // Turns times and values into SVG coordinates by one factor for each direction. An empty range
    // gets the factor 0 instead of a division by zero, which puts all its points on the left or
    // the lower edge.
    Mapping(double first, double last, const Axis &values)
        : m_first(first),
          m_perSecond(last > first ? kPlotWidth / (last - first) : 0),
          m_low(values.low),
          m_perValue(values.high > values.low ? kPlotHeight / (values.high - values.low) : 0) {}
    double X(double time) const { return kLeft + (time - m_first) * m_perSecond; }
    // Subtracted because y grows downwards: the axis's low value lands on kBottom and its high
    // value on kTop.
    double Y(double value) const { return kBottom - (value - m_low) * m_perValue; }

private:
    double m_first;
    double m_perSecond;
    double m_low;
    double m_perValue;
};

QString Polyline(const QString &kind, const QList<QPointF> &points, const Mapping &map, const char *color,
                 const char *dashes) {
    QString out = QStringLiteral("<polyline class=\"%1\" fill=\"none\" stroke=\"%2\" stroke-dasharray=\"%3\" points=\"")
                      .arg(kind, QLatin1String(color), QLatin1String(dashes));
    // These points carry their time in milliseconds and the mapping counts in seconds, hence the
    // division. The points of a ChartRun are in seconds already and go in as they are.
    for (const QPointF &p : points) out += Number(map.X(p.x() / 1000)) + u',' + Number(map.Y(p.y())) + u' ';
    return out + QStringLiteral("\"/>\n");
}

QString Runs(const QString &kind, const std::vector<ChartRun> &runs, const Mapping &map, const char *color) {
    QString out;
    // Each run becomes an element of its own, so a break between two runs stays an empty gap and
    // no line is drawn across it.
    for (const ChartRun &run : runs) {
        if (run.size() == 1) {
            // A lone sample between breaks is a dot, as in the chart program.
            out += QStringLiteral("<circle class=\"%1-dot\" r=\"1.5\" fill=\"%2\" cx=\"%3\" cy=\"%4\"/>\n")
                       .arg(kind, QLatin1String(color), Number(map.X(run[0].time)), Number(map.Y(run[0].value)));
            continue;
        }
        out += QStringLiteral("<polyline class=\"%1-trace\" fill=\"none\" stroke=\"%2\" points=\"")
                   .arg(kind, QLatin1String(color));
        for (const ChartPoint &p : run) out += Number(map.X(p.time)) + u',' + Number(map.Y(p.value)) + u' ';
        out += QStringLiteral("\"/>\n");
    }
    return out;
}

QString ValueTicks(const QString &kind, const Axis &axis, const Mapping &map, double labelX, const char *anchor,
                   const char *color) {
    const QLocale locale(ReportInFrench() ? QLocale::French : QLocale::English);
    const double step = (axis.high - axis.low) / (axis.ticks - 1);
    // As many decimals as the step needs, as Qt's axis labels.
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    QString out = QStringLiteral("<g class=\"%1-ticks\" fill=\"%2\" font-size=\"12\" text-anchor=\"%3\">\n")
                      .arg(kind, QLatin1String(color), QLatin1String(anchor));
    for (int i = 0; i < axis.ticks; ++i) {
        // Worked out from the index and not by adding up steps, so rounding errors do not pile up
        // along the axis.
        const double value = axis.low + i * step;
        const QString y = Number(map.Y(value));
        // The same height serves the grid line and its label; dy moves the text down so that it
        // stands about level with the line.
        out += QStringLiteral(
                   "<g class=\"tick\"><line x1=\"%1\" x2=\"%2\" y1=\"%3\" y2=\"%3\" stroke=\"#e3e3e3\"/>"
                   "<text x=\"%4\" y=\"%3\" dy=\"4\">%5</text></g>\n")
                   .arg(Number(kLeft), Number(kLeft + kPlotWidth), y, Number(labelX),
                        locale.toString(value, 'f', decimals));
    }
    return out + QStringLiteral("</g>\n");
}

QString TimeTickMarks(double first, double last, const DisplayUnits &units, int maxTicks, const Mapping &map) {
    const TimeTicks ticks = TicksWithin(first, last, ShownUtcOffset(first, units), maxTicks);
    QString out = QStringLiteral("<g class=\"time-ticks\" font-size=\"12\" text-anchor=\"middle\">\n");
    // The group is closed even when empty; with no ticks there is no first or last one for the
    // lines below to work with.
    if (ticks.count == 0) return out + QStringLiteral("</g>\n");
    const double lastTick = ticks.first + (ticks.count - 1) * ticks.step;
    // Settled once from the first and the last tick, so every label is asked for with the same
    // answer.
    const bool offsetChanges = ShownUtcOffset(ticks.first, units) != ShownUtcOffset(lastTick, units);
    for (int i = 0; i < ticks.count; ++i) {
        const double time = ticks.first + i * ticks.step;
        const QString x = Number(map.X(time));
        out +=
            QStringLiteral(
                "<g class=\"tick\"><line x1=\"%1\" x2=\"%1\" y1=\"%2\" y2=\"%3\" stroke=\"#e3e3e3\"/><text y=\"%4\">")
                .arg(x, Number(kTop), Number(kBottom + 4), Number(kBottom + 18));
        bool firstLine = true;
        for (const QString &line : TimeTickLines(time, ticks.step, offsetChanges, units)) {
            // Each line of a label names x again to start under the one before, and dy moves it 14
            // down; the first line stays at the text's own y.
            out +=
                QStringLiteral("<tspan x=\"%1\" dy=\"%2\">%3</tspan>").arg(x, firstLine ? u"0" : u"14", Escaped(line));
            firstLine = false;
        }
        out += QStringLiteral("</text></g>\n");
    }
    return out + QStringLiteral("</g>\n");
}

QString Legend() {
    // `shape` is one of the words line, circle and diamond, or else a dash pattern that goes into
    // the SVG as it stands.
    struct Entry {
        ReportText text;
        const char *color;
        const char *shape;
    };
    // The order sets the place: the first three fill the upper row. The dash patterns must stay
    // the same as those ChartSvg gives to Polyline, or the legend no longer matches the limit
    // lines.
    const Entry entries[] = {
        {ReportText::kTemperature, kTemperatureColor, "line"},
        {ReportText::kHumidity, kHumidityColor, "line"},
        {ReportText::kTemperatureLimits, kTemperatureColor, "6 3"},
        {ReportText::kHumidityLimits, kHumidityColor, "6 3 2 3"},
        {ReportText::kTemperatureOutOfLimits, kTemperatureMarkColor, "circle"},
        {ReportText::kHumidityOutOfLimits, kHumidityMarkColor, "diamond"},
    };
    QString out = QStringLiteral("<g class=\"legend\" font-size=\"12\">\n");
    const double y = kSvgChartHeight - 14;
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        // Three columns, 310 apart. Entry 4, the temperature marks, has 4 % 3 = 1 and so stands at
        // x = 326 in the lower row.
        const double x = 16 + static_cast<double>(i % 3) * 310;
        const double row = y - (i < 3 ? 18 : 0);
        const QString shape = QLatin1String(entries[i].shape);
        const QString color = QLatin1String(entries[i].color);
        // The two marks are tested by name, and everything else is a line sample: solid for the
        // word line, dashed with the pattern itself otherwise.
        if (shape == u"circle")
            out += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"3\" fill=\"%3\"/>")
                       .arg(Number(x + 10), Number(row - 4), color);
        else if (shape == u"diamond")
            out += QStringLiteral(
                       "<path transform=\"translate(%1 %2)\" d=\"M0 -3.75L3.75 0L0 3.75L-3.75 0Z\" fill=\"%3\"/>")
                       .arg(Number(x + 10), Number(row - 4), color);
        else
            out +=
                QStringLiteral("<line x1=\"%1\" x2=\"%2\" y1=\"%3\" y2=\"%3\" stroke=\"%4\" stroke-dasharray=\"%5\"/>")
                    .arg(Number(x), Number(x + 20), Number(row - 4), color,
                         shape == u"line" ? QStringLiteral("none") : shape);
        out += QStringLiteral("<text x=\"%1\" y=\"%2\">%3</text>\n")
                   .arg(Number(x + 26), Number(row), Escaped(Text(entries[i].text)));
    }
    return out + QStringLiteral("</g>\n");
}

}  // namespace

// Settles the time range first, then the traces read for it, the units, the value axes and the
// mappings, and only then writes elements. SVG paints in document order, so the order of the
// appends below is what lies over what: plot area, grid, limits, traces, marks.
QString ChartSvg(const DataFileContent &content, const DisplayUnits &units) {
    const int maxTicks = std::clamp(static_cast<int>(kPlotWidth) / kPixelsPerTimeLabel, 2, kMaxTimeTicks);
    const TimeSpan span = SpanOf(content.segments);
    const double spanFirst = static_cast<double>(span.firstTime);
    // The rounded range, not the span of the samples, is used from here on for traces, ticks,
    // limit lines and mappings; mixing the two would shift them against each other.
    const TickedRange range =
        RoundTimeRange(spanFirst, static_cast<double>(span.lastTime), ShownUtcOffset(spanFirst, units), maxTicks - 1);
    const int columns = static_cast<int>(kPlotWidth) / kPixelsPerColumn;
    // The last argument limits the marks and is held at 1 or more, however narrow the plot.
    ChartTraces traces =
        TraceWindow(content, {range.first, range.last, columns}, std::max(1, columns / kColumnsPerMarker));
    // Samples and limits are in Celsius up to here, and every temperature that is drawn passes
    // through this once.
    const auto shown = [&units](double celsius) {
        return units.fahrenheit ? CelsiusToFahrenheit(static_cast<float>(celsius)) : celsius;
    };
    // Only the points and marks are changed in place. The range stays in Celsius, because the
    // limits are compared with it below and the axis converts the result; converted here as well,
    // 25 °C would become 77 and then 170.6.
    if (units.fahrenheit) {
        for (ChartRun &run : traces.temperature.runs)
            for (ChartPoint &point : run) point.value = shown(point.value);
        for (ChartPoint &mark : traces.temperature.marks) mark.value = shown(mark.value);
    }

    // The value axes hold the drawn values and every limit the segments carry.
    double temperatureLow = traces.temperature.range.low, temperatureHigh = traces.temperature.range.high;
    double humidityLow = traces.humidity.range.low, humidityHigh = traces.humidity.range.high;
    // Limits can only widen the ranges, so a limit line far from the samples still falls inside
    // the plot.
    for (const DataSegment &segment : content.segments) {
        temperatureLow = std::min<double>(temperatureLow, segment.header.lowTemperatureLimitC);
        temperatureHigh = std::max<double>(temperatureHigh, segment.header.highTemperatureLimitC);
        humidityLow = std::min<double>(humidityLow, segment.header.lowHumidityLimit);
        humidityHigh = std::max<double>(humidityHigh, segment.header.highHumidityLimit);
    }
    // Converted before fitting, so that the ticks are round numbers in the unit shown and not
    // converted round Celsius ones.
    const Axis temperatureAxis = FittedAxis(shown(temperatureLow), shown(temperatureHigh));
    const Axis humidityAxis = FittedAxis(humidityLow, humidityHigh);
    // Both mappings have the same time range and so the same X; they differ only in Y. That is why
    // the time ticks can use either.
    const Mapping temperature(range.first, range.last, temperatureAxis);
    const Mapping humidity(range.first, range.last, humidityAxis);

    // Gets the range still in Celsius together with the units.
    const QString description = ChartAlternative(content, traces.temperature.range, traces.humidity.range,
                                                 FindExcursions(content).size(), units);
    // The description is used twice, as a label and as the title, and is escaped for both. It is
    // filled in last because each arg call looks for markers in the whole string, so a percent
    // sign and digit inside it would be taken for one by a later call.
    QString svg = QStringLiteral(
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" viewBox=\"0 0 %1 %2\" width=\"%1\" "
                      "height=\"%2\" role=\"img\" font-family=\"Liberation Sans, Arial, sans-serif\" "
                      "aria-label=\"%3\">\n<title>%3</title>\n")
                      .arg(kSvgChartWidth)
                      .arg(kSvgChartHeight)
                      .arg(Escaped(description));
    // Filled white, so it has to come before the grid and the traces, which it would cover
    // otherwise.
    svg +=
        QStringLiteral(
            "<rect class=\"plot-area\" x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"white\" stroke=\"#999\"/>\n")
            .arg(Number(kLeft), Number(kTop), Number(kPlotWidth), Number(kPlotHeight));
    svg += TimeTickMarks(range.first, range.last, units, maxTicks, temperature);
    svg += ValueTicks(QStringLiteral("temperature"), temperatureAxis, temperature, kLeft - 6, "end", kTemperatureColor);
    svg +=
        ValueTicks(QStringLiteral("humidity"), humidityAxis, humidity, kLeft + kPlotWidth + 6, "start", kHumidityColor);
    // Limits and traces are cut off at the plot's edge. The group closes before the marks, so a
    // mark on the edge keeps its full shape.
    svg += QStringLiteral(
               "<clipPath id=\"plot\"><rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/></clipPath>\n<g "
               "clip-path=\"url(#plot)\">\n")
               .arg(Number(kLeft), Number(kTop), Number(kPlotWidth), Number(kPlotHeight));
    // One helper for all four limit lines: the function passed in picks the limit out of a
    // segment's header.
    const auto limits = [&](const std::function<double(const SegmentHeader &)> &limit) {
        return LimitSteps(content.segments, range.first, range.last, limit);
    };
    // Each lambda has a type of its own, so they are named as std::function to let one braced list
    // hold both.
    for (const auto &limit : {std::function<double(const SegmentHeader &)>(
                                  [&](const SegmentHeader &h) { return shown(h.highTemperatureLimitC); }),
                              std::function<double(const SegmentHeader &)>(
                                  [&](const SegmentHeader &h) { return shown(h.lowTemperatureLimitC); })})
        svg += Polyline(QStringLiteral("temperature-limit"), limits(limit), temperature, kTemperatureColor, "6 3");
    for (const auto &limit :
         {std::function<double(const SegmentHeader &)>([](const SegmentHeader &h) { return h.highHumidityLimit; }),
          std::function<double(const SegmentHeader &)>([](const SegmentHeader &h) { return h.lowHumidityLimit; })})
        svg += Polyline(QStringLiteral("humidity-limit"), limits(limit), humidity, kHumidityColor, "6 3 2 3");
    // After the limits, so that a trace running along its limit stays visible on top.
    svg += Runs(QStringLiteral("temperature"), traces.temperature.runs, temperature, kTemperatureColor);
    svg += Runs(QStringLiteral("humidity"), traces.humidity.runs, humidity, kHumidityColor);
    svg += QStringLiteral("</g>\n<g class=\"temperature-marks\" fill=\"%1\" stroke=\"%2\">\n")
               .arg(QLatin1String(kTemperatureMarkColor), QLatin1String(kTemperatureMarkEdge));
    // The values were converted together with the runs above, so only the mapping is left to do
    // here.
    for (const ChartPoint &mark : traces.temperature.marks)
        svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\"/>\n")
                   .arg(Number(temperature.X(mark.time)), Number(temperature.Y(mark.value)), Number(kMarkDiameter / 2));
    svg += QStringLiteral("</g>\n<g class=\"humidity-marks\" fill=\"%1\" stroke=\"%2\">\n")
               .arg(QLatin1String(kHumidityMarkColor), QLatin1String(kHumidityMarkEdge));
    // As wide as the chart program's diamond: 1.25 times the circle's radius from its centre.
    for (const ChartPoint &mark : traces.humidity.marks)
        svg += QStringLiteral("<path transform=\"translate(%1 %2)\" d=\"M0 -3.75L3.75 0L0 3.75L-3.75 0Z\"/>\n")
                   .arg(Number(humidity.X(mark.time)), Number(humidity.Y(mark.value)));
    svg += QStringLiteral("</g>\n");
    // Centred under the plot and below the time labels; it says whether the times are UTC or
    // local, which the labels need to be read rightly.
    svg += QStringLiteral(
               "<text class=\"axis-title\" x=\"%1\" y=\"%2\" font-size=\"12\" text-anchor=\"middle\">%3</text>\n")
               .arg(Number(kLeft + kPlotWidth / 2), Number(kBottom + 52),
                    Escaped(Text(ReportText::kTimeAxis)
                                .arg(units.utc ? Text(ReportText::kUtc) : Text(ReportText::kLocalTime))));
    // Both value titles stand above the plot at its outer corners, each in the colour of its
    // trace, so it is plain which axis belongs to which line.
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"12\" fill=\"%3\" text-anchor=\"start\">%4</text>\n")
               .arg(Number(4), Number(kTop - 12), QLatin1String(kTemperatureColor),
                    Escaped(Text(ReportText::kTemperatureAxis).arg(TemperatureUnitText(units))));
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"12\" fill=\"%3\" text-anchor=\"end\">%4</text>\n")
               .arg(Number(kSvgChartWidth - 4), Number(kTop - 12), QLatin1String(kHumidityColor),
                    Escaped(Text(ReportText::kHumidityAxis)));
    // Placed from the lower edge of the picture, clear of the plot's own coordinates, so a change
    // to kPlotHeight does not move it.
    svg += Legend();
    return svg + QStringLiteral("</svg>\n");
}
