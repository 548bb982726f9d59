// SPDX-License-Identifier: MIT
#include "report/ChartDrawing.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr qreal kAboveSeries = 20;  // Qt's series lie lower; its legend is outside the plot area

// More than one point for every two pixels across: the line is a zigzag of near-vertical strokes
// within columns, which smoothing cannot improve and which would cost more to smooth than the rest
// of the chart to draw.
bool Dense(const QPolygonF &line) { return line.size() > 2 && line.size() > (line.back().x() - line.front().x()) / 2; }

}  // namespace

// Value to position is linear on these axes: two points of Qt's own mapping give it for all.
class ChartDrawing::PlotMapping {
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

void ChartDrawing::SetPen(const QPen &pen) {
    m_pen = pen;
    m_markImage = QPixmap();
    update();
}

void ChartDrawing::SetMarks(std::vector<ChartPoint> marks, const QColor &fill, qreal diameter) {
    m_marks = std::move(marks);
    if (fill != m_fill || diameter != m_diameter) m_markImage = QPixmap();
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
    PaintMarks(*painter, mapping);
    painter->restore();
}

// On a raster device the marks are copies of one image drawn once: hundreds of smoothed circles
// cost more than the rest of the chart. Other devices (PDF, print) get true circles.
void ChartDrawing::PaintMarks(QPainter &painter, const PlotMapping &mapping) {
    if (m_marks.empty()) return;
    painter.setBrush(m_fill);
    const qreal radius = m_diameter / 2;
    const bool raster =
        painter.paintEngine()->type() == QPaintEngine::Raster && painter.transform().type() <= QTransform::TxTranslate;
    if (!raster) {
        for (const ChartPoint &mark : m_marks) painter.drawEllipse(mapping.Of(mark), radius, radius);
        return;
    }
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (m_markImage.isNull() || m_markImage.devicePixelRatio() != ratio) m_markImage = MarkImage(ratio);
    const QPointF toCorner(-m_markImage.width() / ratio / 2, -m_markImage.height() / ratio / 2);
    for (const ChartPoint &mark : m_marks) painter.drawPixmap(mapping.Of(mark) + toCorner, m_markImage);
}

QPixmap ChartDrawing::MarkImage(qreal ratio) const {
    const int side = static_cast<int>(std::ceil((m_diameter + 2) * ratio));
    QPixmap image(side, side);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_pen);
    painter.setBrush(m_fill);
    const qreal centre = side / ratio / 2;
    painter.drawEllipse(QPointF(centre, centre), m_diameter / 2, m_diameter / 2);
    return image;
}
