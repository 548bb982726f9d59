// SPDX-License-Identifier: MIT
#include "report/ChartPicture.h"

#include <QPainter>

#include "report/ChartDescription.h"
#include "report/ReportChart.h"

namespace {

// Renders a chart off screen and pastes it below a title strip in one image of fixed size. The
// chart is given the height the title leaves, 900 - 48 = 852.
constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kTitleHeight = 48;
constexpr int kTitleMargin = 24;

}  // namespace

QImage ChartPicture(const std::shared_ptr<const DataFileContent> &content, const QString &fileName,
                    const DisplayUnits &units) {
    // Never shown as a window: grab() renders the widget as it stands, so size and content are set
    // first.
    ReportChart chart;
    chart.resize(kWidth, kHeight - kTitleHeight);
    chart.Show(content, units);
    const QImage plot = chart.grab().toImage();

    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    const QRect title(kTitleMargin, 0, kWidth - 2 * kTitleMargin, kTitleHeight);
    // Text wider than 1600 - 2 * 24 = 1552 pixels loses its middle, keeping the description's
    // start and the file name's end.
    painter.drawText(
        title, Qt::AlignLeft | Qt::AlignBottom,
        painter.fontMetrics().elidedText(ChartTitleLine(*content, fileName, units), Qt::ElideMiddle, title.width()));
    painter.drawImage(0, kTitleHeight, plot);
    return picture;
}
