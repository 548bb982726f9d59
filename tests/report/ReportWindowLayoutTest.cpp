// SPDX-License-Identifier: MIT
// The window at its default size, as a user first sees it: nothing cut, every statistic in view,
// and without a file an invitation rather than axes counting from 1970.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFormLayout>
#include <QGraphicsSimpleTextItem>
#include <QHeaderView>
#include <QTemporaryDir>

#include "datafile/DataFileFixture.h"
#include "datafile/Statistics.h"
#include "report/ReportChart.h"
#include "report/ReportLanguage.h"
#include "report/ReportTexts.h"
#include "report/ReportWindow.h"

namespace {

// Checks the report window by measuring its live widgets. Each test writes a fixture to a real
// file in a temporary folder, opens it through OpenFile where one is wanted, and compares widget
// sizes with what their contents need. Sizes mean nothing until Show has run, so it comes before
// any measuring. The language outlives a window, so TearDown puts it back to 0.
class ReportWindowLayout : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void TearDown() override { UseReportLanguage(0); }

    QString Write(const std::vector<FixtureSegment> &segments) {
        const std::vector<uint8_t> bytes = FixtureFile(segments);
        const QString path = folder.filePath(QStringLiteral("cold-room.dat"));
        QFile file(path);
        // EXPECT, because gtest's ASSERT macros only compile in functions that return void. The
        // QFile closes and flushes as it leaves scope, so the file is complete when the caller
        // gets its path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        return path;
    }

    static void Show(ReportWindow &window) {
        window.show();
        // Showing only queues part of the layout work; running the events gives the widgets their
        // final sizes.
        QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
};

TEST_F(ReportWindowLayout, AtItsDefaultSizeNothingIsCutInEitherLanguage) {
    const QString path = Write(TwoDaysOfAColdRoom());
    // Read from the same bytes without the window, so the expected period does not depend on what
    // the window made of the file.
    const DataFileContent content = ReadDataFile(FixtureFile(TwoDaysOfAColdRoom()));
    const TimeSpan span = SpanOf(content.segments);
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        UseReportLanguage(language);
        ReportWindow window;
        ASSERT_TRUE(window.OpenFile(path));
        Show(window);

        // The period whole, its offsets included, on two lines.
        const QFormLayout *form = window.findChild<QFormLayout *>();
        // Rows count from 0, so this is the second row; the cast relies on its field being a
        // QLabel.
        const QLabel *period = static_cast<QLabel *>(form->itemAt(1, QFormLayout::FieldRole)->widget());
        EXPECT_EQ(period->text(),
                  Text(ReportText::kPeriodLines).arg(TimeText(span.firstTime, {}), TimeText(span.lastTime, {})));
        EXPECT_GE(period->width(), period->sizeHint().width());
        EXPECT_GE(period->height(), period->sizeHint().height());

        // Every statistic in view without scrolling.
        const QTableView *statistics = window.StatisticsView();
        const int lastRow = statistics->model()->rowCount() - 1;
        ASSERT_EQ(lastRow + 1, 17);
        // The position is the row's top edge inside the viewport, so adding its height gives the
        // lowest pixel the table needs.
        EXPECT_LE(statistics->rowViewportPosition(lastRow) + statistics->rowHeight(lastRow),
                  statistics->viewport()->height());

        // Axis titles no longer than the plot is high, so Qt need not shorten them.
        const ReportChart *chart = window.Chart();
        const qreal plotHeight = chart->chart()->plotArea().height();
        for (const QValueAxis *axis : {chart->TemperatureAxis(), chart->HumidityAxis()}) {
            SCOPED_TRACE(axis->titleText().toStdString());
            // The titles of vertical axes are drawn turned, so their text width is measured
            // against the plot's height.
            EXPECT_LE(QFontMetricsF(axis->titleFont()).horizontalAdvance(axis->titleText()), plotHeight);
        }
    }
}

TEST_F(ReportWindowLayout, WithoutAFileTheChartInvitesToOpenOneInsteadOfDrawingEmptyAxes) {
    ReportWindow window;
    Show(window);
    const QChart *chart = window.Chart()->chart();
    for (const QAbstractAxis *axis : chart->axes()) EXPECT_FALSE(axis->isVisible());
    EXPECT_FALSE(chart->legend()->isVisible());
    const QGraphicsSimpleTextItem *invitation = nullptr;
    // Graphics items are not QObjects, hence the dynamic_cast over the chart's direct children.
    // The same item is checked again after a file opens, so the window must hide it and not delete
    // it.
    for (const QGraphicsItem *item : chart->childItems())
        if (const auto *text = dynamic_cast<const QGraphicsSimpleTextItem *>(item)) invitation = text;
    ASSERT_NE(invitation, nullptr);
    EXPECT_TRUE(invitation->isVisible());
    EXPECT_TRUE(invitation->text().startsWith(Text(ReportText::kNoFileOpen)));
    EXPECT_TRUE(invitation->text().contains(QStringLiteral("Ctrl+O")));

    // A file opened afterwards brings the axes back and the invitation goes.
    ASSERT_TRUE(window.OpenFile(Write(TwoSegmentsWithGap())));
    for (const QAbstractAxis *axis : chart->axes()) EXPECT_TRUE(axis->isVisible());
    EXPECT_FALSE(invitation->isVisible());
}

}  // namespace
