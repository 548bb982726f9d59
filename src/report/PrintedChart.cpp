// SPDX-License-Identifier: MIT
#include "report/PrintedChart.h"

#include "report/ReportChart.h"

namespace {

// Traces and limit lines about 0.4 mm wide on a page 180 mm wide: bold enough to read in print.
constexpr qreal kPrintLineWidth = 2;

}  // namespace

void PaintPrintedChart(QPainter &painter, const QRectF &target, const std::shared_ptr<const DataFileContent> &content,
                       const DisplayUnits &units) {
    ReportChart chart;
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.resize(kPrintedChartWidth, kPrintedChartHeight);
    chart.SetPrintLineWidth(kPrintLineWidth);
    chart.Show(content, units);
    chart.show();  // off screen: lays the chart out at its size
    chart.scene()->render(&painter, target, QRectF(0, 0, kPrintedChartWidth, kPrintedChartHeight));
}
