// SPDX-License-Identifier: MIT
// Runs of points and marks drawn on a chart's plot area with a painter, straight from the data.
// Qt's own line series build a stroked outline of the whole line (their mouse-hit shape) each time
// their points or axes change, a cost that grows with the points; this item has no hit shape and
// only paints.
#pragma once

#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>
#include <vector>

#include "report/ChartRuns.h"

// Temperature and humidity marks differ in shape as well as colour, so a black-and-white print
// still tells them apart.
enum class MarkShape { kCircle, kDiamond };

// The outline of a mark of this shape and width, centred on (0, 0).
QPainterPath MarkPath(MarkShape shape, qreal diameter);

class ChartDrawing : public QGraphicsObject {
public:
    // Draws against these two axes of `chart`, on top of Qt's series; `timeAxis` counts
    // milliseconds since 1970 UTC.
    ChartDrawing(QChart *chart, const QValueAxis *timeAxis, const QValueAxis *valueAxis, const QPen &pen);

    void SetRuns(std::vector<ChartRun> runs);
    const QPen &Pen() const { return m_pen; }
    void SetPen(const QPen &pen);
    // Marks `diameter` pixels wide, `fill` inside and the pen's colour around.
    void SetMarkStyle(MarkShape shape, const QColor &fill, qreal diameter);
    void SetMarks(std::vector<ChartPoint> marks);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    class PlotMapping;
    void PaintMarks(QPainter &painter, const PlotMapping &mapping);
    QPixmap MarkImage(qreal ratio) const;

    QChart *m_chart;
    const QValueAxis *m_timeAxis;
    const QValueAxis *m_valueAxis;
    QPen m_pen;
    QRectF m_plotArea;  // the chart's, as the scene was last told: what the bounding rectangle is made of
    std::vector<ChartRun> m_runs;
    std::vector<ChartPoint> m_marks;
    MarkShape m_shape = MarkShape::kCircle;
    QColor m_fill;
    qreal m_diameter = 0;
    QPixmap m_markImage;  // one mark, drawn once for raster devices
};
