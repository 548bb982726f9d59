// SPDX-License-Identifier: MIT
#include "report/ChartPicture.h"

#include <QPainter>

#include "report/ChartDescription.h"
#include "report/ReportChart.h"

namespace {

// Paints the exported picture: a white image with a band of title lines at the top and the chart
// below it. The number of lines sets the band's height, and the chart gets what is left, so the
// picture's size stays the same however many sources it shows.
constexpr int kTitleHeight = 48;  // for one line; each further source's adds a line
constexpr int kTitleLineHeight = 26;
constexpr int kTitleMargin = 24;

}  // namespace

QStringList ChartPictureTitle(const std::vector<ChartSource> &sources, const DisplayUnits &units) {
    QStringList lines;
    for (const ChartSource &source : sources) lines << ChartTitleLine(*source.content, source.name, units);
    return lines;
}

int ChartPictureTitleHeight(qsizetype lines) {
    // One line gives 48, three give 48 + 2 * 26 = 100; none still gives 48.
    return kTitleHeight + kTitleLineHeight * static_cast<int>(std::max<qsizetype>(lines - 1, 0));
}

QImage ChartPicture(const std::vector<ChartSource> &sources, const DisplayUnits &units) {
    const QStringList lines = ChartPictureTitle(sources, units);
    const int titleHeight = ChartPictureTitleHeight(lines.size());
    ReportChart chart;
    chart.resize(kChartPictureWidth, kChartPictureHeight - titleHeight);
    chart.Show(sources, units);
    const QImage plot = chart.grab().toImage();

    QImage picture(kChartPictureWidth, kChartPictureHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    // The last line sits where a lone one does, just above the chart; the others above it.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // With three lines the band is 100 high and their bottoms lie at 48, 74 and 100.
        const int bottom = titleHeight - kTitleLineHeight * static_cast<int>(lines.size() - 1 - i);
        // Each rectangle is 48 high but they are only 26 apart, so they overlap; aligning the text
        // to the bottom keeps the lines clear of each other.
        const QRect line(kTitleMargin, bottom - kTitleHeight, kChartPictureWidth - 2 * kTitleMargin, kTitleHeight);
        // Shortened in the middle, a long line keeps the start of its description and the end of
        // its name.
        painter.drawText(line, Qt::AlignLeft | Qt::AlignBottom,
                         painter.fontMetrics().elidedText(lines[i], Qt::ElideMiddle, line.width()));
    }
    painter.drawImage(0, titleHeight, plot);
    return picture;
}
