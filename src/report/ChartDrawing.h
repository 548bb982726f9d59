// SPDX-License-Identifier: MIT
// Runs of points and marks drawn on a chart's plot area with a painter, straight from the data.
// Qt's own line series build a stroked outline of the whole line (their mouse-hit shape) each time
// their points or axes change, a cost that grows with the points; this item has no hit shape and
// only paints.
#pragma once

#include <QPen>
#include <QPixmap>
#include <QtCharts/QChart>
#include <vector>

#include "report/ChartRuns.h"

class ChartDrawing : public QGraphicsObject {
public:
    // Draws in the axes `axesOf` is attached to, on top of Qt's series.
    ChartDrawing(QChart *chart, QAbstractSeries *axesOf, const QPen &pen);

    void SetRuns(std::vector<ChartRun> runs);
    const QPen &Pen() const { return m_pen; }
    void SetPen(const QPen &pen);
    // Filled circles of this diameter in pixels, `fill` inside and the pen's colour around.
    void SetMarks(std::vector<ChartPoint> marks, const QColor &fill, qreal diameter);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    class PlotMapping;
    void PaintMarks(QPainter &painter, const PlotMapping &mapping);
    QPixmap MarkImage(qreal ratio) const;

    QChart *m_chart;
    QAbstractSeries *m_axesOf;
    QPen m_pen;
    std::vector<ChartRun> m_runs;
    std::vector<ChartPoint> m_marks;
    QColor m_fill;
    qreal m_diameter = 0;
    QPixmap m_markImage;  // one mark, drawn once for raster devices
};
