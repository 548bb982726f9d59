// SPDX-License-Identifier: MIT
// The chart: temperature and humidity against time, each segment its own run, the alarm limits as
// lines and samples outside them marked. Zoom with a rubber band or the wheel, pan with the middle
// button (or Shift and the left button) or the arrow keys; hovering names the nearest sample.
// Only what the visible window needs is drawn, a few points per pixel column.
#pragma once

#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "datafile/DataFileReader.h"
#include "report/ChartDrawing.h"
#include "report/ChartRuns.h"
#include "report/ChartSource.h"
#include "report/ValueText.h"

class ReportChart : public QChartView {
    Q_OBJECT
public:
    explicit ReportChart(QWidget *parent = nullptr);

    // Shows the sources (or none) whole, in these units, on one time axis. The first is drawn in the
    // axes' own colours, each other in colours of its own; with more than one, every legend entry
    // names its source.
    void Show(std::vector<ChartSource> sources, const DisplayUnits &units);
    // One file or history alone, or none.
    void Show(std::shared_ptr<const DataFileContent> content, const DisplayUnits &units);
    // Keeps the time window shown.
    void SetUnits(const DisplayUnits &units);
    void ResetZoom();
    // Traces and limit lines this many of the chart's pixels wide, scaling with it; without, they
    // are thin lines of screen pixels, sharpest on screen but nearly invisible in print.
    void SetPrintLineWidth(qreal width);
    // Shows only [first, last] seconds since 1970 UTC.
    void ShowTimes(double first, double last);

    // Milliseconds since 1970 UTC, its ticks on round times of the clock shown.
    QCategoryAxis *TimeAxis() const { return m_timeAxis; }
    QValueAxis *TemperatureAxis() const { return m_temperatureAxis; }
    QValueAxis *HumidityAxis() const { return m_humidityAxis; }

signals:
    // The sample of each source nearest in time to the pointer, named by its source when several.
    void Hovered(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Group {
        std::vector<QXYSeries *> series;  // the first carries the legend entry for all
        std::vector<ChartDrawing *> drawings;
        bool visible = true;
    };

    struct ValueRanges {
        ValueRange temperature;  // °C
        ValueRange humidity;
    };

    // A source's traces and marks, each group with its own legend entry.
    struct Source {
        std::shared_ptr<const DataFileContent> content;  // none while it is being read
        // Of the content, or what stands for it while it is read, so a window of a long history costs
        // a few stretches a column.
        std::shared_ptr<const ChartSummary> summary;
        const std::vector<DataSegment> &Segments() const { return summary->samples->Segments(); }
        QString name;
        ValueRanges ranges;  // of its drawable samples
        Group temperature;
        Group humidity;
        Group temperatureMarks;
        Group humidityMarks;
        // Its limit lines, when its limits are not those of the first source; a source within the
        // first one's limits is drawn with the first's lines, which then span its period too.
        Group temperatureLimits;
        Group humidityLimits;
        std::vector<const Source *> withinLimits;  // the sources these lines are for, this one first
        // High and low temperature, high and low humidity: a set for each stretch of time the
        // sources cover, made as the stretches need them.
        std::vector<std::array<QXYSeries *, 4>> limitLines;
        std::vector<Group *> Groups() {
            std::vector<Group *> groups{&temperature, &humidity};
            if (!temperatureLimits.series.empty()) groups.insert(groups.end(), {&temperatureLimits, &humidityLimits});
            groups.insert(groups.end(), {&temperatureMarks, &humidityMarks});
            return groups;
        }
    };

    QLineSeries *AddLine(Group &group, const QPen &pen, QValueAxis *axis);
    QScatterSeries *AddMarkers(Group &group, const QColor &color, QScatterSeries::MarkerShape shape, QValueAxis *axis);
    ChartDrawing *AddDrawing(Group &group, const QValueAxis *axis, const QPen &pen);
    QPen LinePen(const QColor &color, Qt::PenStyle style, qreal width) const;
    // The next source, in the style of its place in the list.
    void AddSource(ChartSource shown, bool ownLimits);
    void RemoveSources();
    void ShowEmpty(bool empty);
    // Each limit line of the segments of the sources within `source`'s limits, over the periods they
    // cover, within the visible window.
    void DrawLimits(Source &source);
    void PlaceInvitation();
    int MaxTimeTicks() const;  // for the plot's present width
    void UpdateTimeTicks();
    void Redraw();
    void Describe();
    int TracedColumns() const;  // for the plot's present width
    std::vector<ChartTraces> TraceSources();
    void DrawSources(std::vector<ChartTraces> traces);
    void FitValueAxes();
    // Ticks and traces for the plot's present width.
    void FollowPlotArea();
    // The same, when the plot changed while the axes were fitted.
    void FollowPlotAreaFitted();
    void ToggleGroup(Group &group);
    void ConnectLegend(Group &group);
    void ApplyTexts();
    double VisibleFirst() const;
    double VisibleLast() const;
    QString NearestSampleText(double time, const Source &source) const;
    QStringList NearestSampleTexts(double time) const;
    const Source *First() const { return m_sources.empty() ? nullptr : m_sources.front().get(); }

    ValueRanges m_fileRanges;  // of the whole of every source's drawable samples
    DisplayUnits m_units;
    QCategoryAxis *m_timeAxis;
    QValueAxis *m_temperatureAxis;
    QValueAxis *m_humidityAxis;
    std::vector<std::unique_ptr<Source>> m_sources;  // owned here; their groups' addresses stay put
    std::optional<qreal> m_printLineWidth;
    QFont m_legendFont;  // for the entries of one or two sources
    bool m_legendShrunk = false;
    QGraphicsSimpleTextItem *m_invitation;
    int m_tracedColumns = 0;  // the columns the drawn traces were made for
    int m_maxTimeTicks = 0;   // the most ticks the time axis was given room for
    bool m_wholeFileShown = false;
    bool m_fittingAxes = false;
    bool m_plotChangedWhileFitting = false;
    bool m_showingWholeFile = false;  // while ResetZoom changes the range
    bool m_panning = false;
    QPoint m_panFrom;
};
