// SPDX-License-Identifier: MIT
#include "report/ChartDrawing.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr qreal kAboveSeries = 20;  // Qt's series lie lower; its legend is outside the plot area

// More than one point for every two pixels across: the line is a zigzag of near-vertical strokes
// within columns, which smoothing cannot improve and which would cost more to smooth than the rest
// of the chart to draw.
bool Dense(const QPolygonF &line) { return line.size() > 2 && line.size() > (line.back().x() - line.front().x()) / 2; }

}  // namespace

// Value to position is linear on these axes, measured from the visible window's corner. Measured
// from 1970 instead, the slope would be the difference of two positions a billion pixels off the
// plot, where a double keeps too few digits: small files were drawn minutes late.
class ChartDrawing::PlotMapping {
public:
    PlotMapping(const QRectF &plot, const QValueAxis &time, const QValueAxis &value)
        : m_left(plot.left()),
          m_bottom(plot.bottom()),
          m_firstTime(time.min() / kMillisecondsPerSecond),
          m_lowValue(value.min()) {
        const double seconds = time.max() / kMillisecondsPerSecond - m_firstTime;
        const double values = value.max() - value.min();
        m_perSecond = seconds > 0 ? plot.width() / seconds : 0;
        m_perValue = values > 0 ? plot.height() / values : 0;
    }
    QPointF Of(const ChartPoint &point) const {
        return {m_left + (point.time - m_firstTime) * m_perSecond, m_bottom - (point.value - m_lowValue) * m_perValue};
    }

private:
    double m_left;
    double m_bottom;
    double m_firstTime;
    double m_lowValue;
    double m_perSecond = 0;
    double m_perValue = 0;
};

ChartDrawing::ChartDrawing(QChart *chart, const QValueAxis *timeAxis, const QValueAxis *valueAxis, const QPen &pen)
    : QGraphicsObject(chart),
      m_chart(chart),
      m_timeAxis(timeAxis),
      m_valueAxis(valueAxis),
      m_pen(pen),
      m_plotArea(chart->plotArea()) {
    setZValue(kAboveSeries);
    setAcceptedMouseButtons(Qt::NoButton);
    // The scene files an item under the rectangle it gave: told before the rectangle changes, never
    // after, or it would keep a drawing deleted since under the old one and paint it.
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF &plotArea) {
        prepareGeometryChange();
        m_plotArea = plotArea;
        update();
    });
}

void ChartDrawing::SetRuns(std::vector<ChartRun> runs) {
    m_runs = std::move(runs);
    update();
}

void ChartDrawing::SetPen(const QPen &pen) {
    prepareGeometryChange();  // the width reaches beyond the plot
    m_pen = pen;
    m_markImage = QPixmap();
    update();
}

void ChartDrawing::SetMarkStyle(MarkShape shape, const QColor &fill, qreal diameter) {
    prepareGeometryChange();
    m_shape = shape;
    m_fill = fill;
    m_diameter = diameter;
    m_markImage = QPixmap();
    update();
}

void ChartDrawing::SetMarks(std::vector<ChartPoint> marks) {
    m_marks = std::move(marks);
    update();
}

// Marks of samples on the plot's edge reach half beyond it.
QRectF ChartDrawing::boundingRect() const {
    const qreal reach = m_diameter / 2 + m_pen.widthF() + 1;
    return m_plotArea.adjusted(-reach, -reach, reach, reach);
}

void ChartDrawing::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
    const PlotMapping mapping(m_chart->plotArea(), *m_timeAxis, *m_valueAxis);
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
        if (line.size() > 1) {
            painter->drawPolyline(line);
            continue;
        }
        // A run of one sample is a dot, so a lone sample between breaks stays visible.
        QPen dot = m_pen;
        dot.setWidthF(std::max<qreal>(3, m_pen.widthF() * 2));
        dot.setCapStyle(Qt::RoundCap);
        painter->setPen(dot);
        painter->drawPoint(line.front());
        painter->setPen(m_pen);
    }
    painter->setRenderHint(QPainter::Antialiasing, smooth);
    painter->setClipRect(boundingRect());
    PaintMarks(*painter, mapping);
    painter->restore();
}

// On a raster device the marks are copies of one image drawn once: hundreds of smoothed marks
// cost more than the rest of the chart. Other devices (PDF, print) get true outlines.
void ChartDrawing::PaintMarks(QPainter &painter, const PlotMapping &mapping) {
    if (m_marks.empty()) return;
    const bool raster =
        painter.paintEngine()->type() == QPaintEngine::Raster && painter.transform().type() <= QTransform::TxTranslate;
    if (!raster) {
        painter.setBrush(m_fill);
        const QPainterPath mark = MarkPath(m_shape, m_diameter);
        for (const ChartPoint &point : m_marks) painter.drawPath(mark.translated(mapping.Of(point)));
        return;
    }
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (m_markImage.isNull() || m_markImage.devicePixelRatio() != ratio) m_markImage = MarkImage(ratio);
    const QPointF toCorner(-m_markImage.width() / ratio / 2, -m_markImage.height() / ratio / 2);
    for (const ChartPoint &point : m_marks) painter.drawPixmap(mapping.Of(point) + toCorner, m_markImage);
}

QPixmap ChartDrawing::MarkImage(qreal ratio) const {
    const int side = static_cast<int>(std::ceil((m_diameter + 2 * m_pen.widthF() + 2) * ratio));
    QPixmap image(side, side);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_pen);
    painter.setBrush(m_fill);
    const qreal centre = side / ratio / 2;
    painter.drawPath(MarkPath(m_shape, m_diameter).translated(centre, centre));
    return image;
}

QPainterPath MarkPath(MarkShape shape, qreal diameter) {
    const qreal r = diameter / 2;
    QPainterPath path;
    switch (shape) {
        case MarkShape::kCircle:
            path.addEllipse(QPointF(0, 0), r, r);
            break;
        case MarkShape::kDiamond: {
            // As wide as the circle's area would make a square's diagonal look alike.
            const qreal d = r * 1.25;
            path.addPolygon(QPolygonF({{0, -d}, {d, 0}, {0, d}, {-d, 0}, {0, -d}}));
            break;
        }
    }
    return path;
}
