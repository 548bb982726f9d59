// SPDX-License-Identifier: MIT
#include "report/ReportChart.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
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

#include "datafile/Excursions.h"
#include "datafile/Statistics.h"
#include "datafile/TemperatureScale.h"
#include "report/ChartDescription.h"
#include "report/LimitSteps.h"
#include "report/ReportTexts.h"
#include "report/TimeTicks.h"

namespace {

const QColor kTemperatureColor(0xC0, 0x39, 0x2B);
const QColor kHumidityColor(0x21, 0x61, 0x9C);
const QColor kTemperatureMarkColor(0xE6, 0x7E, 0x22);
const QColor kHumidityMarkColor(0x8E, 0x44, 0xAD);

// An overlay's traces, by turns: their own dash pattern (the limit lines keep dashes and dash-dots)
// and shades of the axis' colour, and marks of their own fill.
struct OverlayStyle {
    QColor temperature;
    QColor humidity;
    QColor temperatureMark;
    QColor humidityMark;
    Qt::PenStyle pattern;
};
const OverlayStyle kOverlayStyles[] = {
    {QColor(0x78, 0x28, 0x1F), QColor(0x11, 0x7A, 0x65), QColor(0xF1, 0xC4, 0x0F), QColor(0x48, 0xC9, 0xB0),
     Qt::DotLine},
    {QColor(0xA0, 0x40, 0x00), QColor(0x5B, 0x2C, 0x6F), QColor(0xEC, 0x70, 0x63), QColor(0x5D, 0xAD, 0xE2),
     Qt::DashDotDotLine},
};
constexpr qreal kOverlayLineWidth = 2;  // dotted hairlines would vanish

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

// Every set of limits a file's segments carry, compared bit for bit.
std::set<std::array<uint32_t, 4>> LimitsOf(const DataFileContent &content) {
    std::set<std::array<uint32_t, 4>> limits;
    for (const DataSegment &segment : content.segments) {
        const SegmentHeader &h = segment.header;
        limits.insert({std::bit_cast<uint32_t>(h.highTemperatureLimitC),
                       std::bit_cast<uint32_t>(h.lowTemperatureLimitC), static_cast<uint32_t>(h.highHumidityLimit),
                       static_cast<uint32_t>(h.lowHumidityLimit)});
    }
    return limits;
}

// The file holds °C; only the few points drawn are converted.
void ToFahrenheit(QuantityTrace &trace) {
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

    // The traces and marks are drawings; the series they go with stay empty and only carry the
    // legend entries and the axes the drawings map through. Limit lines differ in dash pattern as
    // well as colour, and marks in shape, so a black-and-white print still reads.
    AddLine(m_temperature, kTemperatureColor, Qt::SolidLine, m_temperatureAxis);
    AddLine(m_humidity, kHumidityColor, Qt::SolidLine, m_humidityAxis);
    AddDrawing(m_temperature, m_temperatureAxis, kTemperatureColor);
    AddDrawing(m_humidity, m_humidityAxis, kHumidityColor);
    for (int line = 0; line < 2; ++line) {
        AddLine(m_temperatureLimits, kTemperatureColor, Qt::DashLine, m_temperatureAxis);
        AddLine(m_humidityLimits, kHumidityColor, Qt::DashDotLine, m_humidityAxis);
    }
    AddMarkers(m_temperatureMarks, kTemperatureMarkColor, QScatterSeries::MarkerShapeCircle, m_temperatureAxis);
    AddMarkers(m_humidityMarks, kHumidityMarkColor, QScatterSeries::MarkerShapeRotatedRectangle, m_humidityAxis);
    AddDrawing(m_temperatureMarks, m_temperatureAxis, kTemperatureMarkColor.darker(140))
        ->SetMarkStyle(MarkShape::kCircle, kTemperatureMarkColor, kMarkerSize);
    AddDrawing(m_humidityMarks, m_humidityAxis, kHumidityMarkColor.darker(140))
        ->SetMarkStyle(MarkShape::kDiamond, kHumidityMarkColor, kMarkerSize);
    for (Group *group : Groups()) ConnectLegend(*group);
    m_invitation = new QGraphicsSimpleTextItem(chart);
    QFont invitationFont = font();
    invitationFont.setPointSizeF(invitationFont.pointSizeF() * 1.3);
    m_invitation->setFont(invitationFont);
    // The traces are made for the plot's width, known only once the chart is laid out.
    connect(chart, &QChart::plotAreaChanged, this, [this] {
        PlaceInvitation();
        if (m_content && m_wholeFileShown && MaxTimeTicks() != m_maxTimeTicks) return ResetZoom();
        if (MaxTimeTicks() != m_maxTimeTicks) UpdateTimeTicks();
        if (TracedColumns() != m_tracedColumns) Redraw();
    });
    connect(m_timeAxis, &QValueAxis::rangeChanged, this, [this] {
        if (m_showingWholeFile) return;
        m_wholeFileShown = false;
        UpdateTimeTicks();
        Redraw();
    });
    ApplyTexts();
}

QLineSeries *ReportChart::AddLine(Group &group, const QColor &color, Qt::PenStyle style, QValueAxis *axis) {
    QLineSeries *series = new QLineSeries;
    QPen pen(color, 1, style);
    pen.setCosmetic(true);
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

void ReportChart::ConnectLegend(Group &group) {
    QLegendMarker *marker = chart()->legend()->markers(group.series.front()).front();
    connect(marker, &QLegendMarker::clicked, this, [this, &group] { ToggleGroup(group); });
}

void ReportChart::SetOverlays(std::vector<ChartOverlay> overlays) {
    RemoveOverlays();
    for (ChartOverlay &shown : overlays) {
        const OverlayStyle &style = kOverlayStyles[m_overlays.size() % std::size(kOverlayStyles)];
        auto overlay = std::make_unique<Overlay>();
        overlay->content = std::move(shown.content);
        overlay->name = shown.name;
        const auto trace = [this, &style](Group &group, const QColor &color, QValueAxis *axis) {
            QPen pen(color, kOverlayLineWidth, style.pattern);
            pen.setCosmetic(true);
            AddLine(group, color, style.pattern, axis)->setPen(pen);
            AddDrawing(group, axis, color)->SetPen(pen);
        };
        trace(overlay->temperature, style.temperature, m_temperatureAxis);
        trace(overlay->humidity, style.humidity, m_humidityAxis);
        AddMarkers(overlay->temperatureMarks, style.temperatureMark, QScatterSeries::MarkerShapeCircle,
                   m_temperatureAxis);
        AddMarkers(overlay->humidityMarks, style.humidityMark, QScatterSeries::MarkerShapeRotatedRectangle,
                   m_humidityAxis);
        AddDrawing(overlay->temperatureMarks, m_temperatureAxis, style.temperatureMark.darker(140))
            ->SetMarkStyle(MarkShape::kCircle, style.temperatureMark, kMarkerSize);
        AddDrawing(overlay->humidityMarks, m_humidityAxis, style.humidityMark.darker(140))
            ->SetMarkStyle(MarkShape::kDiamond, style.humidityMark, kMarkerSize);
        // Another fridge may be kept within other limits: its own lines then, in its colours.
        if (m_content && LimitsOf(*overlay->content) != LimitsOf(*m_content)) {
            for (int line = 0; line < 2; ++line) {
                AddLine(overlay->temperatureLimits, style.temperature, Qt::DashLine, m_temperatureAxis);
                AddLine(overlay->humidityLimits, style.humidity, Qt::DashDotLine, m_humidityAxis);
            }
        }
        for (Group *group : overlay->Groups()) ConnectLegend(*group);
        m_overlays.push_back(std::move(overlay));
    }
}

void ReportChart::RemoveOverlays() {
    for (const std::unique_ptr<Overlay> &overlay : m_overlays) {
        for (Group *group : overlay->Groups()) {
            for (QXYSeries *series : group->series) {
                chart()->removeSeries(series);
                delete series;
            }
            for (ChartDrawing *drawing : group->drawings) delete drawing;
        }
    }
    m_overlays.clear();
}

ChartDrawing *ReportChart::AddDrawing(Group &group, const QValueAxis *axis, const QColor &color) {
    QPen pen(color, 1);
    pen.setCosmetic(true);
    ChartDrawing *drawing = new ChartDrawing(chart(), m_timeAxis, axis, pen);
    drawing->setVisible(group.visible);
    group.drawings.push_back(drawing);
    return drawing;
}

void ReportChart::SetPrintLineWidth(qreal width) {
    for (Group *group : {&m_temperature, &m_humidity}) {
        for (ChartDrawing *drawing : group->drawings) {
            QPen pen = drawing->Pen();
            pen.setCosmetic(false);
            pen.setWidthF(width);
            drawing->SetPen(pen);
        }
    }
    for (Group *group : {&m_temperatureLimits, &m_humidityLimits}) {
        for (QXYSeries *series : group->series) {
            QPen pen = series->pen();
            pen.setCosmetic(false);
            pen.setWidthF(width);
            series->setPen(pen);
        }
    }
}

void ReportChart::ApplyTexts() {
    chart()->setLocalizeNumbers(true);
    chart()->setLocale(ReportInFrench() ? QLocale(QLocale::French) : QLocale(QLocale::English));
    m_timeAxis->setTitleText(
        Text(ReportText::kTimeAxis).arg(m_units.utc ? Text(ReportText::kUtc) : Text(ReportText::kLocalTime)));
    m_temperatureAxis->setTitleText(Text(ReportText::kTemperatureAxis).arg(TemperatureUnitText(m_units)));
    m_humidityAxis->setTitleText(Text(ReportText::kHumidityAxis));
    // With overlays every entry says whose it is.
    const auto name = [this](ReportText what, const QString &source) {
        return m_overlays.empty() ? Text(what) : Text(ReportText::kSeriesOfSource).arg(Text(what), source);
    };
    m_temperature.series.front()->setName(name(ReportText::kTemperature, m_name));
    m_humidity.series.front()->setName(name(ReportText::kHumidity, m_name));
    m_temperatureLimits.series.front()->setName(name(ReportText::kTemperatureLimits, m_name));
    m_humidityLimits.series.front()->setName(name(ReportText::kHumidityLimits, m_name));
    m_temperatureMarks.series.front()->setName(name(ReportText::kTemperatureOutOfLimits, m_name));
    m_humidityMarks.series.front()->setName(name(ReportText::kHumidityOutOfLimits, m_name));
    for (const std::unique_ptr<Overlay> &overlay : m_overlays) {
        overlay->temperature.series.front()->setName(name(ReportText::kTemperature, overlay->name));
        overlay->humidity.series.front()->setName(name(ReportText::kHumidity, overlay->name));
        overlay->temperatureMarks.series.front()->setName(name(ReportText::kTemperatureOutOfLimits, overlay->name));
        overlay->humidityMarks.series.front()->setName(name(ReportText::kHumidityOutOfLimits, overlay->name));
        if (!overlay->temperatureLimits.series.empty()) {
            overlay->temperatureLimits.series.front()->setName(name(ReportText::kTemperatureLimits, overlay->name));
            overlay->humidityLimits.series.front()->setName(name(ReportText::kHumidityLimits, overlay->name));
        }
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
    return std::clamp(static_cast<int>(chart()->plotArea().width()) / kPixelsPerTimeLabel, 2, kMaxTimeTicks);
}

void ReportChart::UpdateTimeTicks() {
    m_maxTimeTicks = MaxTimeTicks();
    for (const QString &label : m_timeAxis->categoriesLabels()) m_timeAxis->remove(label);
    if (!m_content) return;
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

std::vector<ReportChart::Group *> ReportChart::Groups() {
    return {&m_temperature,    &m_humidity,         &m_temperatureLimits,
            &m_humidityLimits, &m_temperatureMarks, &m_humidityMarks};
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

void ReportChart::Show(std::shared_ptr<const DataFileContent> content, const DisplayUnits &units, const QString &name,
                       std::vector<ChartOverlay> overlays) {
    m_content = std::move(content);
    m_units = units;
    m_name = name;
    SetOverlays(m_content ? std::move(overlays) : std::vector<ChartOverlay>());
    // Entries that name their sources are too long for one row under the plot: a column beside it.
    chart()->legend()->setAlignment(m_overlays.empty() ? Qt::AlignBottom : Qt::AlignRight);
    ShowEmpty(!m_content);
    ApplyTexts();
    ResetZoom();
}

void ReportChart::SetUnits(const DisplayUnits &units) {
    m_units = units;
    ApplyTexts();
    FitValueAxes();
    Redraw();
    Describe();
}

void ReportChart::ResetZoom() {
    double first = 0;
    double last = 1;
    if (m_content && m_content->Usable()) {
        TimeSpan span = SpanOf(m_content->segments);
        for (const std::unique_ptr<Overlay> &overlay : m_overlays) {
            const TimeSpan its = SpanOf(overlay->content->segments);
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
    if (!m_content) {
        m_fileRanges = {};
        FitValueAxes();
        Describe();
        return;
    }
    // The window holds the whole file: the pass that draws it also gives the value axes.
    ChartTraces traces = TraceVisible();
    std::vector<ChartTraces> overlays = TraceOverlays();
    m_fileRanges = {traces.temperature.range, traces.humidity.range};
    const auto widen = [](ValueRange &range, const ValueRange &by) {
        range = {std::min(range.low, by.low), std::max(range.high, by.high)};
    };
    for (const ChartTraces &overlay : overlays) {
        widen(m_fileRanges.temperature, overlay.temperature.range);
        widen(m_fileRanges.humidity, overlay.humidity.range);
    }
    FitValueAxes();
    Draw(std::move(traces));
    DrawOverlays(std::move(overlays));
    Describe();
}

// What a screen reader reads for the chart.
void ReportChart::Describe() {
    if (!m_content) return setAccessibleDescription(m_invitation->text());
    setAccessibleDescription(ChartAlternative(*m_content, m_fileRanges.temperature, m_fileRanges.humidity,
                                              FindExcursions(*m_content).size(), m_units));
}

void ReportChart::ShowTimes(double first, double last) {
    m_timeAxis->setRange(first * kMillisecondsPerSecond, last * kMillisecondsPerSecond);
}

double ReportChart::VisibleFirst() const { return m_timeAxis->min() / kMillisecondsPerSecond; }
double ReportChart::VisibleLast() const { return m_timeAxis->max() / kMillisecondsPerSecond; }

// The value axes cover the whole file and its limits, so zooming in time keeps the scale.
void ReportChart::FitValueAxes() {
    float temperatureLow = m_fileRanges.temperature.low, temperatureHigh = m_fileRanges.temperature.high;
    float humidityLow = m_fileRanges.humidity.low, humidityHigh = m_fileRanges.humidity.high;
    std::vector<const DataFileContent *> sources;
    if (m_content) sources.push_back(m_content.get());
    for (const std::unique_ptr<Overlay> &overlay : m_overlays)
        if (!overlay->temperatureLimits.series.empty()) sources.push_back(overlay->content.get());
    for (const DataFileContent *source : sources) {
        for (const DataSegment &segment : source->segments) {
            temperatureLow = std::min(temperatureLow, segment.header.lowTemperatureLimitC);
            temperatureHigh = std::max(temperatureHigh, segment.header.highTemperatureLimitC);
            humidityLow = std::min(humidityLow, static_cast<float>(segment.header.lowHumidityLimit));
            humidityHigh = std::max(humidityHigh, static_cast<float>(segment.header.highHumidityLimit));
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

void ReportChart::Redraw() {
    if (!m_content) return;
    Draw(TraceVisible());
    DrawOverlays(TraceOverlays());
}

std::vector<ChartTraces> ReportChart::TraceOverlays() {
    const TimeWindow window{VisibleFirst(), VisibleLast(), TracedColumns()};
    std::vector<ChartTraces> traces;
    for (const std::unique_ptr<Overlay> &overlay : m_overlays)
        traces.push_back(TraceWindow(*overlay->content, window, std::max(1, window.columns / kColumnsPerMarker)));
    return traces;
}

void ReportChart::DrawOverlays(std::vector<ChartTraces> traces) {
    for (std::size_t i = 0; i < traces.size(); ++i) {
        Overlay &overlay = *m_overlays[i];
        if (m_units.fahrenheit) ToFahrenheit(traces[i].temperature);
        overlay.temperature.drawings[0]->SetRuns(std::move(traces[i].temperature.runs));
        overlay.humidity.drawings[0]->SetRuns(std::move(traces[i].humidity.runs));
        overlay.temperatureMarks.drawings[0]->SetMarks(std::move(traces[i].temperature.marks));
        overlay.humidityMarks.drawings[0]->SetMarks(std::move(traces[i].humidity.marks));
        if (!overlay.temperatureLimits.series.empty())
            DrawLimits(*overlay.content, overlay.temperatureLimits, overlay.humidityLimits);
    }
}

int ReportChart::TracedColumns() const {
    return std::max(1, static_cast<int>(chart()->plotArea().width()) / kPixelsPerColumn);
}

ChartTraces ReportChart::TraceVisible() {
    m_tracedColumns = TracedColumns();
    const TimeWindow window{VisibleFirst(), VisibleLast(), m_tracedColumns};
    return TraceWindow(*m_content, window, std::max(1, window.columns / kColumnsPerMarker));
}

void ReportChart::Draw(ChartTraces traces) {
    if (m_units.fahrenheit) ToFahrenheit(traces.temperature);
    m_temperature.drawings[0]->SetRuns(std::move(traces.temperature.runs));
    m_humidity.drawings[0]->SetRuns(std::move(traces.humidity.runs));
    m_temperatureMarks.drawings[0]->SetMarks(std::move(traces.temperature.marks));
    m_humidityMarks.drawings[0]->SetMarks(std::move(traces.humidity.marks));

    DrawLimits(*m_content, m_temperatureLimits, m_humidityLimits);
}

// Each segment's limits while it held them: a history from the archive spans the logger's settings
// as they changed.
void ReportChart::DrawLimits(const DataFileContent &content, Group &temperatureLimits, Group &humidityLimits) {
    const double from = VisibleFirst();
    const double to = VisibleLast();
    const auto line = [&](QXYSeries *series, const std::function<double(const SegmentHeader &)> &limit) {
        series->replace(LimitSteps(content.segments, from, to, limit));
    };
    const DisplayUnits units = m_units;
    line(temperatureLimits.series[0],
         [units](const SegmentHeader &h) { return ShownTemperature(h.highTemperatureLimitC, units); });
    line(temperatureLimits.series[1],
         [units](const SegmentHeader &h) { return ShownTemperature(h.lowTemperatureLimitC, units); });
    line(humidityLimits.series[0], [](const SegmentHeader &h) { return static_cast<double>(h.highHumidityLimit); });
    line(humidityLimits.series[1], [](const SegmentHeader &h) { return static_cast<double>(h.lowHumidityLimit); });
}

void ReportChart::ToggleGroup(Group &group) {
    group.visible = !group.visible;
    for (QXYSeries *series : group.series) series->setVisible(group.visible);
    for (ChartDrawing *drawing : group.drawings) drawing->setVisible(group.visible);
    // A hidden series keeps its legend entry, dimmed, so it can be brought back.
    QLegendMarker *marker = chart()->legend()->markers(group.series.front()).front();
    marker->setVisible(true);
    QColor label = marker->labelBrush().color();
    label.setAlphaF(group.visible ? 1.0 : 0.4);
    marker->setLabelBrush(label);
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
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    const double at = chart()->mapToValue(event->position()).x() / kMillisecondsPerSecond;
    const double factor = std::pow(kWheelStep, steps);
    const double first = VisibleFirst(), last = VisibleLast();
    // At least ten seconds stay visible, so a wheel held down cannot zoom into nothing.
    if ((last - first) * factor < 10) return;
    ShowTimes(at - (at - first) * factor, at + (last - at) * factor);
    event->accept();
}

void ReportChart::mousePressEvent(QMouseEvent *event) {
    const bool pan = event->button() == Qt::MiddleButton ||
                     (event->button() == Qt::LeftButton && event->modifiers() & Qt::ShiftModifier);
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
    if (!m_content || !chart()->plotArea().contains(event->position())) return;
    const QString text = NearestSampleText(chart()->mapToValue(event->position()).x() / kMillisecondsPerSecond);
    emit Hovered(text);
    QToolTip::showText(event->globalPosition().toPoint(), text, this);
}

void ReportChart::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_panning) return QChartView::mouseReleaseEvent(event);
    m_panning = false;
    event->accept();
}

void ReportChart::keyPressEvent(QKeyEvent *event) {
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
            return;
    }
    event->accept();
}

QString ReportChart::NearestSampleText(double time) const {
    const std::optional<SampleAt> nearest = NearestSample(*m_content, time);
    if (!nearest) return {};
    const LoggerSample &sample = m_content->samples[nearest->segment->firstSample + nearest->index];
    const QString none = QStringLiteral("—");
    return Text(ReportText::kHoverText)
        .arg(TimeText(nearest->segment->TimeOf(nearest->index), m_units),
             std::isfinite(sample.temperatureC) ? TemperatureText(sample.temperatureC, m_units) : none,
             std::isfinite(sample.humidity) ? HumidityText(sample.humidity) : none);
}
