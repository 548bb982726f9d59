// SPDX-License-Identifier: MIT
#include "report/ReportDocument.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QtCharts/QChart>
#include <memory>

#include "datafile/Statistics.h"
#include "report/ReportChart.h"
#include "report/ReportTexts.h"
#include "report/StatisticsText.h"

namespace {

constexpr int kChartWidth = 900;  // pixels the chart is laid out in before it is scaled onto the page
constexpr int kChartHeight = 470;
constexpr int kChartScale = 3;
// Traces and limit lines about 0.4 mm wide on a page 180 mm wide: bold enough to read in print.
constexpr qreal kPrintLineWidth = 2;

class PageWriter {
public:
    PageWriter(QPainter &painter, const QRectF &page) : m_painter(painter), m_page(page), m_y(page.top()) {}

    void Line(const QString &text, double points, bool bold = false) {
        SetFont(points, bold);
        const QRectF box(m_page.left(), m_y, m_page.width(), m_painter.fontMetrics().height());
        m_painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        m_y += box.height() * 1.15;
    }

    void LabelledLine(const QString &label, const QString &value, double points, double labelWidth) {
        SetFont(points, false);
        const double height = m_painter.fontMetrics().height();
        m_painter.drawText(QRectF(m_page.left(), m_y, labelWidth, height), Qt::AlignLeft | Qt::AlignVCenter, label);
        m_painter.drawText(QRectF(m_page.left() + labelWidth, m_y, m_page.width() - labelWidth, height),
                           Qt::AlignLeft | Qt::AlignVCenter, value);
        m_y += height * 1.1;
    }

    void Space(double fraction) { m_y += m_page.height() * fraction; }

    QRectF Take(double height) {
        const QRectF box(m_page.left(), m_y, m_page.width(), height);
        m_y += height;
        return box;
    }

    double Remaining() const { return m_page.bottom() - m_y; }
    double LineHeight(double points) {
        SetFont(points, false);
        return m_painter.fontMetrics().height() * 1.1;
    }
    double Width() const { return m_page.width(); }

private:
    void SetFont(double points, bool bold) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(points);
        font.setBold(bold);
        m_painter.setFont(font);
    }

    QPainter &m_painter;
    QRectF m_page;
    double m_y;
};

QString LimitsText(const QString &low, const QString &high) { return low + QStringLiteral(" – ") + high; }

// Drawn at three times its size, then placed on the page: sharp in print, and laid out exactly as
// the PNG export and the window lay it out.
void PaintChart(QPainter &painter, const QRectF &target, const std::shared_ptr<const DataFileContent> &content,
                const DisplayUnits &units) {
    ReportChart chart;
    chart.resize(kChartWidth, kChartHeight);
    chart.SetPrintLineWidth(kPrintLineWidth);
    chart.Show(content, units);
    QImage image(kChartWidth * kChartScale, kChartHeight * kChartScale, QImage::Format_RGB32);
    image.setDevicePixelRatio(kChartScale);
    image.fill(Qt::white);
    QPainter imagePainter(&image);
    chart.QWidget::render(&imagePainter, QPoint(), QRegion(), QWidget::DrawChildren);
    imagePainter.end();
    painter.drawImage(target, image);
}

void PaintSegments(PageWriter &page, const DataFileContent &content, const DisplayUnits &units) {
    const double points = 8;
    const std::size_t fit = static_cast<std::size_t>(std::max(0.0, page.Remaining() / page.LineHeight(points) - 2));
    const std::size_t shown = content.segments.size() <= fit ? content.segments.size() : fit > 0 ? fit - 1 : 0;
    for (std::size_t s = 0; s < shown; ++s) {
        const Statistics statistics = SegmentStatistics(content, s);
        QString text =
            Text(ReportText::kFromTo).arg(TimeText(statistics.firstTime, units), TimeText(statistics.lastTime, units)) +
            QStringLiteral(", ") + QString::number(statistics.sampleCount) + QStringLiteral(" × ") +
            (statistics.interval ? Text(ReportText::kSeconds).arg(*statistics.interval) : QString());
        if (statistics.temperatureC.count > 0)
            text += QStringLiteral(", ") + LimitsText(TemperatureText(statistics.temperatureC.minimum, units),
                                                      TemperatureText(statistics.temperatureC.maximum, units));
        if (statistics.humidity.count > 0)
            text += QStringLiteral(", ") +
                    LimitsText(HumidityText(statistics.humidity.minimum), HumidityText(statistics.humidity.maximum));
        page.LabelledLine(Text(ReportText::kSegmentNumber).arg(s + 1), text, points, page.Width() * 0.12);
    }
    if (shown < content.segments.size())
        page.Line(Text(ReportText::kMoreSegments).arg(content.segments.size() - shown), points);
}

}  // namespace

void PaintReport(QPagedPaintDevice &device, const std::shared_ptr<const DataFileContent> &file, const QString &fileName,
                 const DisplayUnits &units) {
    const DataFileContent &content = *file;
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF page(0, 0, device.width(), device.height());  // the printable area, margins left out
    PageWriter writer(painter, QRectF(0, 0, page.width(), page.height()));
    const Statistics whole = FileStatistics(content);
    const SegmentHeader &header = content.segments.front().header;

    writer.Line(Text(ReportText::kReportTitle), 16, true);
    writer.Line(DescriptionText(header), 12, true);
    writer.Space(0.008);
    const double labelWidth = page.width() * 0.42;
    const double info = 9.5;
    for (const StatisticsLine &line : FileFactLines(content, units))
        writer.LabelledLine(line.label, line.value, info, labelWidth);
    writer.Space(0.008);
    PaintChart(painter, writer.Take(page.width() * kChartHeight / kChartWidth), file, units);
    writer.Space(0.01);
    writer.Line(Text(ReportText::kWholeFileStatistics), 11, true);
    for (const StatisticsLine &line : StatisticsLines(whole, units))
        writer.LabelledLine(line.label, line.value, 9, labelWidth);
    if (content.segments.size() > 1) {
        writer.Space(0.008);
        writer.Line(Text(ReportText::kSegments), 11, true);
        PaintSegments(writer, content, units);
    }
    writer.Space(std::max(0.0, writer.Remaining() - writer.LineHeight(7.5)) / page.height());
    writer.Line(Text(ReportText::kMadeFrom).arg(TimeText(QDateTime::currentSecsSinceEpoch(), units), fileName), 7.5);
}
