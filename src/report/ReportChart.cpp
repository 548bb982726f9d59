// SPDX-License-Identifier: MIT
#include "report/ReportChart.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimeZone>
#include <QToolTip>
#include <QWheelEvent>
#include <QtCharts/QLegendMarker>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "datafile/AlarmLimits.h"
#include "datafile/Excursions.h"
#include "datafile/Statistics.h"
#include "datafile/TemperatureScale.h"
#include "report/ChartDescription.h"
#include "report/LimitSteps.h"
#include "report/ReportTexts.h"
#include "report/TimeTicks.h"

namespace {

// Shows temperature and humidity against time, with limits, out-of-limit marks and overlaid files,
// in a view that can be zoomed and panned. Show stores the content, builds the overlays, sets the
// texts and resets the zoom, in that order, as later steps use the earlier ones. Zooming and
// panning change the time axis, whose range signal then renews the ticks and redraws. Drawing
// traces the stored content for the visible window at the plot's current width, converts the
// points to °F if asked, and hands them to the drawings. The content and the value ranges kept
// here stay in °C.
const QColor kTemperatureColor(0xC0, 0x39, 0x2B);
const QColor kHumidityColor(0x21, 0x61, 0x9C);
const QColor kTemperatureMarkColor(0xE6, 0x7E, 0x22);
const QColor kHumidityMarkColor(0x8E, 0x44, 0xAD);

// How a source's traces, marks and limit lines look. The first source's are in the axes' colours, in
// thin solid lines; the others', by turns, in a dash pattern of their own (the limit lines keep
// dashes and dash-dots), in shades of the axis' colour, and with marks of their own fill.
struct SourceStyle {
    QColor temperature;
    QColor humidity;
    QColor temperatureMark;
    QColor humidityMark;
    Qt::PenStyle pattern;
    qreal width;
};
const SourceStyle kFirstStyle{kTemperatureColor,  kHumidityColor, kTemperatureMarkColor,
                              kHumidityMarkColor, Qt::SolidLine,  1};
// Dotted lines one pixel wide would vanish.
const SourceStyle kAddedStyles[] = {
    {QColor(0x78, 0x28, 0x1F), QColor(0x11, 0x7A, 0x65), QColor(0xF1, 0xC4, 0x0F), QColor(0x48, 0xC9, 0xB0),
     Qt::DotLine, 2},
    {QColor(0xA0, 0x40, 0x00), QColor(0x5B, 0x2C, 0x6F), QColor(0xEC, 0x70, 0x63), QColor(0x5D, 0xAD, 0xE2),
     Qt::DashDotDotLine, 2},
};

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr int kMarkerSize = 6;
// Two pixels a column: a low and a high point per column then make about one point per pixel, so a
// full memory costs no more to draw than a short file.
constexpr int kPixelsPerColumn = 2;
constexpr int kColumnsPerMarker = 2;      // closer markers would only cover each other
constexpr int kPixelsPerTimeLabel = 100;  // room for each two-line date and time label
constexpr int kMaxTimeTicks = 11;
constexpr int kValueTicks = 6;
constexpr double kWheelStep = 0.8;  // one notch shows 80 % of the window
constexpr std::size_t kLegendEntriesAtFullSize = 12;

// Every set of limits a file's segments carry, compared bit for bit.
std::set<std::array<uint32_t, 4>> LimitsOf(const std::vector<DataSegment> &segments) {
    std::set<std::array<uint32_t, 4>> limits;
    for (const DataSegment &segment : segments) {
        const ValueLimits temperature = TemperatureLimitsOf(segment.header);
        const ValueLimits humidity = HumidityLimitsOf(segment.header);
        limits.insert({std::bit_cast<uint32_t>(temperature.high), std::bit_cast<uint32_t>(temperature.low),
                       std::bit_cast<uint32_t>(humidity.high), std::bit_cast<uint32_t>(humidity.low)});
    }
    return limits;
}

// The file holds °C; only the few points drawn are converted.
void ToFahrenheit(QuantityTrace &trace) {
    // Changes the points in place, so it must run just once on a freshly made trace: 5 °C becomes
    // 41, and a second pass would make it 105.8. The trace's range is left in °C.
    for (ChartRun &run : trace.runs)
        for (ChartPoint &point : run) point.value = CelsiusToFahrenheit(static_cast<float>(point.value));
    for (ChartPoint &mark : trace.marks) mark.value = CelsiusToFahrenheit(static_cast<float>(mark.value));
}

float ShownTemperature(float celsius, const DisplayUnits &units) {
    return units.fahrenheit ? CelsiusToFahrenheit(celsius) : celsius;
}

}  // namespace

// The view is given its chart as it is made: a chart set afterwards replaces a default one that the
// view then leaves behind, undeleted.
ReportChart::ReportChart(QWidget *parent) : QChartView(new QChart, parent) {
    QChart *chart = this->chart();
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::white);
    setRubberBand(QChartView::HorizontalRubberBand);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    m_legendFont = chart->legend()->font();

    // Ticks of our own choosing: Qt's date axis divides any window evenly, so after a zoom its
    // ticks fell between minutes their labels rounded to.
    m_timeAxis = new QCategoryAxis;
    m_timeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_temperatureAxis = new QValueAxis;
    m_humidityAxis = new QValueAxis;
    m_temperatureAxis->setLinePenColor(kTemperatureColor);
    m_temperatureAxis->setLabelsColor(kTemperatureColor);
    m_humidityAxis->setLinePenColor(kHumidityColor);
    m_humidityAxis->setLabelsColor(kHumidityColor);
    chart->addAxis(m_timeAxis, Qt::AlignBottom);
    chart->addAxis(m_temperatureAxis, Qt::AlignLeft);
    chart->addAxis(m_humidityAxis, Qt::AlignRight);
    // Legend entries drawn as their series are (dash patterns, mark shapes); set after the axes,
    // whose adding sets the legend back to squares.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);

    m_invitation = new QGraphicsSimpleTextItem(chart);
    QFont invitationFont = font();
    invitationFont.setPointSizeF(invitationFont.pointSizeF() * 1.3);
    m_invitation->setFont(invitationFont);
    // The traces are made for the plot's width, known only once the chart is laid out.
    connect(chart, &QChart::plotAreaChanged, this, [this] {
        PlaceInvitation();
        // Fitting an axis lays the plot out for its range before the range is rounded: the plot is
        // followed once the axes are fitted, not traced for a width it only had meanwhile.
        if (m_fittingAxes) {
            m_plotChangedWhileFitting = true;
            return;
        }
        FollowPlotArea();
    });
    connect(m_timeAxis, &QValueAxis::rangeChanged, this, [this] {
        if (m_showingWholeFile) return;
        m_wholeFileShown = false;
        UpdateTimeTicks();
        Redraw();
    });
    ApplyTexts();
}

void ReportChart::FollowPlotArea() {
    if (First() && m_wholeFileShown && MaxTimeTicks() != m_maxTimeTicks) return ResetZoom();
    if (MaxTimeTicks() != m_maxTimeTicks) UpdateTimeTicks();
    if (TracedColumns() != m_tracedColumns) Redraw();
}

void ReportChart::FollowPlotAreaFitted() {
    if (std::exchange(m_plotChangedWhileFitting, false)) FollowPlotArea();
}

QPen ReportChart::LinePen(const QColor &color, Qt::PenStyle style, qreal width) const {
    QPen pen(color, width, style);
    pen.setCosmetic(true);
    return pen;
}

QLineSeries *ReportChart::AddLine(Group &group, const QPen &pen, QValueAxis *axis) {
    QLineSeries *series = new QLineSeries;
    series->setPen(pen);
    chart()->addSeries(series);
    series->attachAxis(m_timeAxis);
    series->attachAxis(axis);
    series->setVisible(group.visible);
    if (!group.series.empty()) chart()->legend()->markers(series).front()->setVisible(false);
    group.series.push_back(series);
    return series;
}

QScatterSeries *ReportChart::AddMarkers(Group &group, const QColor &color, QScatterSeries::MarkerShape shape,
                                        QValueAxis *axis) {
    QScatterSeries *series = new QScatterSeries;
    series->setMarkerSize(kMarkerSize);
    series->setMarkerShape(shape);
    series->setColor(color);
    series->setBorderColor(color.darker(140));
    chart()->addSeries(series);
    series->attachAxis(m_timeAxis);
    series->attachAxis(axis);
    if (!group.series.empty()) chart()->legend()->markers(series).front()->setVisible(false);
    group.series.push_back(series);
    return series;
}

ChartDrawing *ReportChart::AddDrawing(Group &group, const QValueAxis *axis, const QPen &pen) {
    ChartDrawing *drawing = new ChartDrawing(chart(), m_timeAxis, axis, pen);
    drawing->setVisible(group.visible);
    group.drawings.push_back(drawing);
    return drawing;
}

// The handler keeps a reference to the group, so the group must stay where it is in memory.
// Overlays meet this because they are held by unique_ptr: growing m_overlays moves the pointers,
// not the groups. The group must already have its first series.
void ReportChart::ConnectLegend(Group &group) {
    QLegendMarker *marker = chart()->legend()->markers(group.series.front()).front();
    connect(marker, &QLegendMarker::clicked, this, [this, &group] { ToggleGroup(group); });
}

// The traces and marks are drawings; the series they go with stay empty and only carry the legend
// entries and the axes the drawings map through. Limit lines differ in dash pattern as well as
// colour, and marks in shape, so a black-and-white print still reads.
void ReportChart::AddSource(ChartSource shown, bool ownLimits) {
    const SourceStyle &style =
        m_sources.empty() ? kFirstStyle : kAddedStyles[(m_sources.size() - 1) % std::size(kAddedStyles)];
    auto source = std::make_unique<Source>();
    source->content = std::move(shown.content);
    source->summary = shown.overview ? std::move(shown.overview)
                                     : std::make_shared<const ChartSummary>(SummarizeForChart(source->content));
    source->name = std::move(shown.name);
    // On paper the traces' and limit lines' drawn width is the print's; the legend keeps its own.
    const auto printed = [this](QPen pen) {
        if (!m_printLineWidth) return pen;
        pen.setCosmetic(false);
        pen.setWidthF(*m_printLineWidth);
        return pen;
    };
    const auto trace = [&](Group &group, const QColor &color, QValueAxis *axis) {
        const QPen pen = LinePen(color, style.pattern, style.width);
        AddLine(group, pen, axis);
        return pen;
    };
    const QPen temperaturePen = trace(source->temperature, style.temperature, m_temperatureAxis);
    const QPen humidityPen = trace(source->humidity, style.humidity, m_humidityAxis);
    AddDrawing(source->temperature, m_temperatureAxis, printed(temperaturePen));
    AddDrawing(source->humidity, m_humidityAxis, printed(humidityPen));
    (ownLimits ? *source : *m_sources.front()).withinLimits.push_back(source.get());
    if (ownLimits) {
        std::array<QXYSeries *, 4> lines{};
        for (int line = 0; line < 2; ++line) {
            lines[line] = AddLine(source->temperatureLimits, printed(LinePen(style.temperature, Qt::DashLine, 1)),
                                  m_temperatureAxis);
            lines[2 + line] =
                AddLine(source->humidityLimits, printed(LinePen(style.humidity, Qt::DashDotLine, 1)), m_humidityAxis);
        }
        source->limitLines.push_back(lines);
    }
    AddMarkers(source->temperatureMarks, style.temperatureMark, QScatterSeries::MarkerShapeCircle, m_temperatureAxis);
    AddMarkers(source->humidityMarks, style.humidityMark, QScatterSeries::MarkerShapeRotatedRectangle, m_humidityAxis);
    AddDrawing(source->temperatureMarks, m_temperatureAxis,
               LinePen(style.temperatureMark.darker(140), Qt::SolidLine, 1))
        ->SetMarkStyle(MarkShape::kCircle, style.temperatureMark, kMarkerSize);
    AddDrawing(source->humidityMarks, m_humidityAxis, LinePen(style.humidityMark.darker(140), Qt::SolidLine, 1))
        ->SetMarkStyle(MarkShape::kDiamond, style.humidityMark, kMarkerSize);
    for (Group *group : source->Groups()) ConnectLegend(*group);
    m_sources.push_back(std::move(source));
}

void ReportChart::RemoveSources() {
    for (const std::unique_ptr<Source> &source : m_sources) {
        for (Group *group : source->Groups()) {
            for (QXYSeries *series : group->series) {
                chart()->removeSeries(series);
                delete series;
            }
            for (ChartDrawing *drawing : group->drawings) delete drawing;
        }
    }
    m_sources.clear();
}

void ReportChart::SetPrintLineWidth(qreal width) { m_printLineWidth = width; }

void ReportChart::ApplyTexts() {
    chart()->setLocalizeNumbers(true);
    chart()->setLocale(ReportInFrench() ? QLocale(QLocale::French) : QLocale(QLocale::English));
    m_timeAxis->setTitleText(
        Text(ReportText::kTimeAxis).arg(m_units.utc ? Text(ReportText::kUtc) : Text(ReportText::kLocalTime)));
    m_temperatureAxis->setTitleText(Text(ReportText::kTemperatureAxis).arg(TemperatureUnitText(m_units)));
    m_humidityAxis->setTitleText(Text(ReportText::kHumidityAxis));
    // With several sources every entry says whose it is.
    const bool several = m_sources.size() > 1;
    for (const std::unique_ptr<Source> &source : m_sources) {
        const auto name = [&](Group &group, ReportText what) {
            if (group.series.empty()) return;
            group.series.front()->setName(several ? Text(ReportText::kSeriesOfSource).arg(Text(what), source->name)
                                                  : Text(what));
        };
        name(source->temperature, ReportText::kTemperature);
        name(source->humidity, ReportText::kHumidity);
        name(source->temperatureLimits, ReportText::kTemperatureLimits);
        name(source->humidityLimits, ReportText::kHumidityLimits);
        name(source->temperatureMarks, ReportText::kTemperatureOutOfLimits);
        name(source->humidityMarks, ReportText::kHumidityOutOfLimits);
    }
    const auto plain = [](QString text) { return text.remove(QLatin1Char('&')).remove(QStringLiteral("...")); };
    setAccessibleName(Text(ReportText::kChartName));
    m_invitation->setText(Text(ReportText::kNoFileOpen) + QLatin1Char('\n') +
                          Text(ReportText::kHowToOpen)
                              .arg(plain(Text(ReportText::kFileMenu)), plain(Text(ReportText::kOpen)),
                                   QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText)));
    PlaceInvitation();
    UpdateTimeTicks();
}

int ReportChart::MaxTimeTicks() const {
    // A plot 730 pixels wide allows 7 ticks; one of 150 is raised to 2, and one of 1500 is held at
    // 11.
    return std::clamp(static_cast<int>(chart()->plotArea().width()) / kPixelsPerTimeLabel, 2, kMaxTimeTicks);
}

void ReportChart::UpdateTimeTicks() {
    m_maxTimeTicks = MaxTimeTicks();
    for (const QString &label : m_timeAxis->categoriesLabels()) m_timeAxis->remove(label);
    if (!First()) return;
    const double first = VisibleFirst();
    const TimeTicks ticks = TicksWithin(first, VisibleLast(), ShownUtcOffset(first, m_units), m_maxTimeTicks);
    if (ticks.count == 0) return;
    const double last = ticks.first + (ticks.count - 1) * ticks.step;
    const bool offsetChanges = ShownUtcOffset(ticks.first, m_units) != ShownUtcOffset(last, m_units);
    // The first tick is a category of no width, so that it too is labelled.
    m_timeAxis->setStartValue(ticks.first * kMillisecondsPerSecond);
    for (int i = 0; i < ticks.count; ++i) {
        const double time = ticks.first + i * ticks.step;
        m_timeAxis->append(TimeTickLines(time, ticks.step, offsetChanges, m_units).join(QStringLiteral("<br>")),
                           time * kMillisecondsPerSecond);
    }
}

// Without a file the chart shows no axes (they would count from 1970) but an invitation.
void ReportChart::ShowEmpty(bool empty) {
    for (QAbstractAxis *axis : chart()->axes()) axis->setVisible(!empty);
    chart()->legend()->setVisible(!empty);
    m_invitation->setVisible(empty);
}

void ReportChart::PlaceInvitation() {
    const QRectF text = m_invitation->boundingRect();
    m_invitation->setPos(chart()->plotArea().center() - QPointF(text.width() / 2, text.height() / 2));
}

void ReportChart::Show(std::vector<ChartSource> sources, const DisplayUnits &units) {
    m_units = units;
    RemoveSources();
    for (ChartSource &source : sources) {
        // Another fridge may be kept within other limits: its own lines then, in its colours.
        const std::vector<DataSegment> &segments =
            source.content ? source.content->segments : source.overview->samples->Segments();
        const bool ownLimits = m_sources.empty() || LimitsOf(segments) != LimitsOf(First()->Segments());
        AddSource(std::move(source), ownLimits);
    }
    // Entries that name their sources are too long for one row under the plot: a column beside it.
    chart()->legend()->setAlignment(m_sources.size() > 1 ? Qt::AlignRight : Qt::AlignBottom);
    // Up to six entries a source: more than two sources' in a smaller type, so all fit beside the plot.
    std::size_t entries = 0;
    for (const std::unique_ptr<Source> &source : m_sources) entries += source->Groups().size();
    if (entries > kLegendEntriesAtFullSize || m_legendShrunk) {
        QFont legendFont = m_legendFont;
        m_legendShrunk = entries > kLegendEntriesAtFullSize;
        if (m_legendShrunk)
            legendFont.setPointSizeF(legendFont.pointSizeF() * kLegendEntriesAtFullSize / static_cast<double>(entries));
        chart()->legend()->setFont(legendFont);
    }
    ShowEmpty(m_sources.empty());
    ApplyTexts();
    ResetZoom();
}

void ReportChart::Show(std::shared_ptr<const DataFileContent> content, const DisplayUnits &units) {
    std::vector<ChartSource> sources;
    if (content) sources.push_back({std::move(content), {}});
    Show(std::move(sources), units);
}

void ReportChart::SetUnits(const DisplayUnits &units) {
    m_units = units;
    ApplyTexts();
    FitValueAxes();
    Redraw();
    Describe();
    FollowPlotAreaFitted();
}

void ReportChart::ResetZoom() {
    double first = 0;
    double last = 1;
    if (First() && !First()->Segments().empty()) {
        TimeSpan span = SpanOf(First()->Segments());
        for (const std::unique_ptr<Source> &source : m_sources) {
            const TimeSpan its = SpanOf(source->Segments());
            span.firstTime = std::min(span.firstTime, its.firstTime);
            span.lastTime = std::max(span.lastTime, its.lastTime);
        }
        const double firstTime = static_cast<double>(span.firstTime);
        const TickedRange range = RoundTimeRange(firstTime, static_cast<double>(span.lastTime),
                                                 ShownUtcOffset(firstTime, m_units), MaxTimeTicks() - 1);
        first = range.first;
        last = range.last;
    }
    // One drawing for the new window, not one for each end of it.
    m_showingWholeFile = true;
    ShowTimes(first, last);
    m_showingWholeFile = false;
    m_wholeFileShown = true;
    UpdateTimeTicks();
    // The window holds every source whole: the pass that draws them also gives the value axes.
    std::vector<ChartTraces> traces = TraceSources();
    m_fileRanges = {};
    const auto widen = [](ValueRange &range, const ValueRange &by) {
        range = {std::min(range.low, by.low), std::max(range.high, by.high)};
    };
    for (std::size_t i = 0; i < traces.size(); ++i) {
        m_sources[i]->ranges = {traces[i].temperature.range, traces[i].humidity.range};
        widen(m_fileRanges.temperature, traces[i].temperature.range);
        widen(m_fileRanges.humidity, traces[i].humidity.range);
    }
    FitValueAxes();
    DrawSources(std::move(traces));
    Describe();
    FollowPlotAreaFitted();
}

// What a screen reader reads for the chart: each source in turn.
void ReportChart::Describe() {
    if (!First()) return setAccessibleDescription(m_invitation->text());
    QStringList sources;
    for (const std::unique_ptr<Source> &source : m_sources)
        sources << (source->content ? ChartAlternative(*source->content, source->ranges.temperature,
                                                       source->ranges.humidity,
                                                       FindExcursions(*source->content).size(), m_units)
                                    : ChartAlternativeWhileReading(source->Segments(), source->ranges.temperature,
                                                                   source->ranges.humidity, m_units));
    setAccessibleDescription(sources.join(QLatin1Char(' ')));
}

void ReportChart::ShowTimes(double first, double last) {
    m_timeAxis->setRange(first * kMillisecondsPerSecond, last * kMillisecondsPerSecond);
}

double ReportChart::VisibleFirst() const { return m_timeAxis->min() / kMillisecondsPerSecond; }
double ReportChart::VisibleLast() const { return m_timeAxis->max() / kMillisecondsPerSecond; }

// The value axes cover every source whole and the limit lines drawn, so zooming in time keeps the
// scale.
void ReportChart::FitValueAxes() {
    const QScopedValueRollback fitting(m_fittingAxes, true);
    float temperatureLow = m_fileRanges.temperature.low, temperatureHigh = m_fileRanges.temperature.high;
    float humidityLow = m_fileRanges.humidity.low, humidityHigh = m_fileRanges.humidity.high;
    for (const std::unique_ptr<Source> &source : m_sources) {
        if (source->temperatureLimits.series.empty()) continue;
        for (const DataSegment &segment : source->Segments()) {
            const ValueLimits temperature = TemperatureLimitsOf(segment.header);
            const ValueLimits humidity = HumidityLimitsOf(segment.header);
            temperatureLow = std::min(temperatureLow, temperature.low);
            temperatureHigh = std::max(temperatureHigh, temperature.high);
            humidityLow = std::min(humidityLow, humidity.low);
            humidityHigh = std::max(humidityHigh, humidity.high);
        }
    }
    const auto fit = [](QValueAxis *axis, double low, double high) {
        if (!std::isfinite(low) || !std::isfinite(high)) low = 0, high = 1;
        const double margin = std::max((high - low) * 0.05, 0.5);
        axis->setRange(low - margin, high + margin);
        // Qt takes the tick count as its hint and replaces it: start each time from the same one, or
        // the ticks would depend on how often the axes were fitted.
        axis->setTickCount(kValueTicks);
        axis->applyNiceNumbers();
    };
    fit(m_temperatureAxis, ShownTemperature(temperatureLow, m_units), ShownTemperature(temperatureHigh, m_units));
    fit(m_humidityAxis, humidityLow, humidityHigh);
}

void ReportChart::Redraw() { DrawSources(TraceSources()); }

int ReportChart::TracedColumns() const {
    // A plot 800 pixels wide gives 400 columns, hence about 800 points per trace at most and 200
    // columns for marks. A plot without width gives 1, the least a TimeWindow allows.
    return std::max(1, static_cast<int>(chart()->plotArea().width()) / kPixelsPerColumn);
}

std::vector<ChartTraces> ReportChart::TraceSources() {
    m_tracedColumns = TracedColumns();
    const TimeWindow window{VisibleFirst(), VisibleLast(), m_tracedColumns};
    std::vector<ChartTraces> traces;
    for (const std::unique_ptr<Source> &source : m_sources)
        traces.push_back(TraceWindow(*source->summary, window, std::max(1, window.columns / kColumnsPerMarker)));
    return traces;
}

void ReportChart::DrawSources(std::vector<ChartTraces> traces) {
    for (std::size_t i = 0; i < traces.size(); ++i) {
        Source &source = *m_sources[i];
        if (!traces[i].complete) traces[i] = {};  // nothing rather than part of it
        if (m_units.fahrenheit) ToFahrenheit(traces[i].temperature);
        source.temperature.drawings[0]->SetRuns(std::move(traces[i].temperature.runs));
        source.humidity.drawings[0]->SetRuns(std::move(traces[i].humidity.runs));
        source.temperatureMarks.drawings[0]->SetMarks(std::move(traces[i].temperature.marks));
        source.humidityMarks.drawings[0]->SetMarks(std::move(traces[i].humidity.marks));
        DrawLimits(source);
    }
}

// Each segment's limits while it held them: a history from the archive spans the logger's settings
// as they changed.
void ReportChart::DrawLimits(Source &source) {
    if (source.limitLines.empty()) return;
    // The stretches of time the sources cover, overlapping periods joined: two sets of dashes laid
    // over each other would read as a solid line.
    struct Stretch {
        double first, last;
        std::vector<const Source *> contents;
    };
    std::vector<Stretch> stretches;
    for (const Source *content : source.withinLimits) {
        const TimeSpan span = SpanOf(content->Segments());
        stretches.push_back({static_cast<double>(span.firstTime), static_cast<double>(span.lastTime), {content}});
    }
    std::sort(stretches.begin(), stretches.end(), [](const Stretch &a, const Stretch &b) { return a.first < b.first; });
    std::vector<Stretch> joined;
    for (Stretch &stretch : stretches) {
        if (!joined.empty() && stretch.first <= joined.back().last) {
            joined.back().last = std::max(joined.back().last, stretch.last);
            joined.back().contents.push_back(stretch.contents.front());
        } else {
            joined.push_back(std::move(stretch));
        }
    }
    // Periods apart from each other need lines of their own, drawn as the first are.
    while (source.limitLines.size() < joined.size()) {
        std::array<QXYSeries *, 4> lines{};
        for (std::size_t line = 0; line < 4; ++line)
            lines[line] =
                AddLine(line < 2 ? source.temperatureLimits : source.humidityLimits,
                        source.limitLines.front()[line]->pen(), line < 2 ? m_temperatureAxis : m_humidityAxis);
        source.limitLines.push_back(lines);
    }
    const DisplayUnits units = m_units;
    const std::function<double(const SegmentHeader &)> limits[] = {
        [units](const SegmentHeader &h) { return ShownTemperature(TemperatureLimitsOf(h).high, units); },
        [units](const SegmentHeader &h) { return ShownTemperature(TemperatureLimitsOf(h).low, units); },
        [](const SegmentHeader &h) { return HumidityLimitsOf(h).high; },
        [](const SegmentHeader &h) { return HumidityLimitsOf(h).low; },
    };
    for (std::size_t k = 0; k < source.limitLines.size(); ++k) {
        const double from = k < joined.size() ? std::max(VisibleFirst(), joined[k].first) : 0;
        const double to = k < joined.size() ? std::min(VisibleLast(), joined[k].last) : -1;
        // The segments of all the stretch's sources; one source's as they are, uncopied.
        std::vector<DataSegment> together;
        if (k < joined.size() && joined[k].contents.size() > 1)
            for (const Source *content : joined[k].contents)
                together.insert(together.end(), content->Segments().begin(), content->Segments().end());
        const std::vector<DataSegment> &segments =
            k < joined.size() && joined[k].contents.size() == 1 ? joined[k].contents.front()->Segments() : together;
        for (std::size_t line = 0; line < 4; ++line) {
            QXYSeries *series = source.limitLines[k][line];
            if (from > to)
                series->clear();
            else
                series->replace(LimitSteps(segments, from, to, limits[line]));
        }
    }
}

void ReportChart::ToggleGroup(Group &group) {
    group.visible = !group.visible;
    for (QXYSeries *series : group.series) series->setVisible(group.visible);
    for (ChartDrawing *drawing : group.drawings) drawing->setVisible(group.visible);
    // A hidden series keeps its legend entry, dimmed, so it can be brought back.
    QLegendMarker *marker = chart()->legend()->markers(group.series.front()).front();
    // Qt Charts hides the legend entry along with its series, so the group's first entry is shown
    // again here.
    marker->setVisible(true);
    QColor label = marker->labelBrush().color();
    label.setAlphaF(group.visible ? 1.0 : 0.4);
    marker->setLabelBrush(label);
    // Showing a series brings its legend entry back, so the entries of the second and later ones
    // are hidden again after each toggle.
    for (std::size_t i = 1; i < group.series.size(); ++i)
        chart()->legend()->markers(group.series[i]).front()->setVisible(false);
}

void ReportChart::resizeEvent(QResizeEvent *event) {
    QChartView::resizeEvent(event);
    // The new plot may want other ticks, whose labels change the plot again: the layout settles
    // now, so a picture taken at once (an export) shows the chart as it stays.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void ReportChart::wheelEvent(QWheelEvent *event) {
    // Qt reports 120 for a usual wheel notch. One notch forward gives a factor of 0.8 and one back
    // 1.25; finer wheels send fractions of a step.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    // Only x is used, so it does not matter which value axis the mapping takes; all series share
    // the time axis.
    const double at = chart()->mapToValue(event->position()).x() / kMillisecondsPerSecond;
    const double factor = std::pow(kWheelStep, steps);
    const double first = VisibleFirst(), last = VisibleLast();
    // At least ten seconds stay visible, so a wheel held down cannot zoom into nothing.
    if ((last - first) * factor < 10) return;
    // Keeps the time under the pointer in place: with 0 to 100 s shown and the pointer at 25 s,
    // one notch forward gives 5 to 85 s.
    ShowTimes(at - (at - first) * factor, at + (last - at) * factor);
    event->accept();
}

void ReportChart::mousePressEvent(QMouseEvent *event) {
    const bool pan = event->button() == Qt::MiddleButton ||
                     (event->button() == Qt::LeftButton && event->modifiers() & Qt::ShiftModifier);
    // A press that starts a pan is not passed on, so the base class does not begin its rubber band
    // on a Shift drag.
    if (!pan) return QChartView::mousePressEvent(event);
    m_panning = true;
    m_panFrom = event->position().toPoint();
    event->accept();
}

void ReportChart::mouseMoveEvent(QMouseEvent *event) {
    if (m_panning) {
        const QPoint to = event->position().toPoint();
        chart()->scroll(m_panFrom.x() - to.x(), 0);
        m_panFrom = to;
        event->accept();
        return;
    }
    QChartView::mouseMoveEvent(event);
    if (!First() || !chart()->plotArea().contains(event->position())) return;
    // The nearest sample of each source, a line each in the tooltip.
    const QStringList texts = NearestSampleTexts(chart()->mapToValue(event->position()).x() / kMillisecondsPerSecond);
    emit Hovered(texts.join(QStringLiteral("; ")));
    QToolTip::showText(event->globalPosition().toPoint(), texts.join(QLatin1Char('\n')), this);
}

void ReportChart::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_panning) return QChartView::mouseReleaseEvent(event);
    m_panning = false;
    event->accept();
}

void ReportChart::keyPressEvent(QKeyEvent *event) {
    // A tenth of the window: with 100 s shown, an arrow moves by 10 s, plus leaves 80 s and minus
    // gives 120 s. Plus and then minus ends at 96 s, not 100, as the step is taken afresh each
    // time.
    const double step = (VisibleLast() - VisibleFirst()) / 10;
    switch (event->key()) {
        case Qt::Key_Left:
            ShowTimes(VisibleFirst() - step, VisibleLast() - step);
            break;
        case Qt::Key_Right:
            ShowTimes(VisibleFirst() + step, VisibleLast() + step);
            break;
        case Qt::Key_Plus:
            ShowTimes(VisibleFirst() + step, VisibleLast() - step);
            break;
        case Qt::Key_Minus:
            ShowTimes(VisibleFirst() - step, VisibleLast() + step);
            break;
        case Qt::Key_Home:
            ResetZoom();
            break;
        default:
            QChartView::keyPressEvent(event);
            // Returns past the accept() below, so what the base class decided about the event
            // stands.
            return;
    }
    event->accept();
}

QString ReportChart::NearestSampleText(double time, const Source &source) const {
    if (!source.content) return Text(ReportText::kReadingHistory);
    const std::optional<SampleAt> nearest = NearestSample(*source.content, time);
    if (!nearest) return {};
    const LoggerSample &sample = source.content->samples[nearest->segment->firstSample + nearest->index];
    const QString none = QStringLiteral("—");
    const QString text =
        Text(ReportText::kHoverText)
            .arg(TimeText(nearest->segment->TimeOf(nearest->index), m_units),
                 std::isfinite(sample.temperatureC) ? TemperatureText(sample.temperatureC, m_units) : none,
                 std::isfinite(sample.humidity) ? HumidityText(sample.humidity) : none);
    return m_sources.size() > 1 ? Text(ReportText::kSeriesOfSource).arg(source.name, text) : text;
}

// Of several sources, those recording at that time: another's nearest sample may be days away.
QStringList ReportChart::NearestSampleTexts(double time) const {
    QStringList texts;
    for (const std::unique_ptr<Source> &source : m_sources) {
        const TimeSpan span = SpanOf(source->Segments());
        const double slack = std::max(1, span.interval.value_or(1));
        if (m_sources.size() > 1 && (time < span.firstTime - slack || time > span.lastTime + slack)) continue;
        texts << NearestSampleText(time, *source);
    }
    texts.removeAll(QString());
    return texts;
}
