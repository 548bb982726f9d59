#include "ChartDrawing.h"

#include <QPainter>

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr qreal kAboveSeries = 20;  // Qt's series lie lower; its legend is outside the plot area

// Value to position is linear on these axes: two points of Qt's own mapping give it for all.
class PlotMapping {
public:
    PlotMapping(QChart &chart, QAbstractSeries *axesOf) {
        const QPointF origin = chart.mapToPosition({0, 0}, axesOf);
        const QPointF unit = chart.mapToPosition({kMillisecondsPerSecond, 1}, axesOf);
        m_origin = origin;
        m_perSecond = unit.x() - origin.x();
        m_perValue = unit.y() - origin.y();
    }
    QPointF Of(const ChartPoint &point) const {
        return {m_origin.x() + point.time * m_perSecond, m_origin.y() + point.value * m_perValue};
    }

private:
    QPointF m_origin;
    double m_perSecond = 0;
    double m_perValue = 0;
};

// More than one point for every two pixels across: the line is a zigzag of near-vertical strokes
// within columns, which smoothing cannot improve and which would cost more to smooth than the rest
// of the chart to draw.
bool Dense(const QPolygonF &line) { return line.size() > 2 && line.size() > (line.back().x() - line.front().x()) / 2; }

}  // namespace

ChartDrawing::ChartDrawing(QChart *chart, QAbstractSeries *axesOf, const QPen &pen)
    : QGraphicsObject(chart), m_chart(chart), m_axesOf(axesOf), m_pen(pen) {
    setZValue(kAboveSeries);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(chart, &QChart::plotAreaChanged, this, [this] {
        prepareGeometryChange();
        update();
    });
}

void ChartDrawing::SetRuns(std::vector<ChartRun> runs) {
    m_runs = std::move(runs);
    update();
}

void ChartDrawing::SetMarks(std::vector<ChartPoint> marks, const QColor &fill, qreal diameter) {
    m_marks = std::move(marks);
    m_fill = fill;
    m_diameter = diameter;
    update();
}

QRectF ChartDrawing::boundingRect() const { return m_chart->plotArea(); }

void ChartDrawing::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
    const PlotMapping mapping(*m_chart, m_axesOf);
    painter->save();
    painter->setClipRect(m_chart->plotArea());
    painter->setPen(m_pen);
    painter->setBrush(Qt::NoBrush);
    const bool smooth = painter->testRenderHint(QPainter::Antialiasing);
    QPolygonF line;
    for (const ChartRun &run : m_runs) {
        line.clear();
        line.reserve(static_cast<qsizetype>(run.size()));
        for (const ChartPoint &point : run) line.append(mapping.Of(point));
        painter->setRenderHint(QPainter::Antialiasing, smooth && !Dense(line));
        // A run of one sample is a dot, so a lone sample between breaks stays visible.
        if (line.size() == 1)
            painter->drawPoint(line.front());
        else
            painter->drawPolyline(line);
    }
    painter->setRenderHint(QPainter::Antialiasing, smooth);
    painter->setBrush(m_fill);
    const qreal radius = m_diameter / 2;
    for (const ChartPoint &mark : m_marks) painter->drawEllipse(mapping.Of(mark), radius, radius);
    painter->restore();
}
