// SPDX-License-Identifier: MIT
// The chart window over the archive: a logger's history from three overlapping downloads shown as
// one period, chosen in the dialog, printed with the audit trail's head; and a second source added
// beside the first with its own traces, legend entries and statistics column.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtCharts/QLegendMarker>
#include <cmath>
#include <ctime>

#include "archive/Archive.h"
#include "archive/ArchiveDownload.h"
#include "archive/AuditTrail.h"
#include "datafile/DataFileFixture.h"
#include "report/ArchiveDialog.h"
#include "report/ArchiveSource.h"
#include "report/ReportChart.h"
#include "report/ReportExports.h"
#include "report/ReportTexts.h"
#include "report/ReportWindow.h"
#include "support/ScopedVariable.h"

namespace {

constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00:00 UTC
constexpr int kDay = 1440;               // one-minute samples

// `days` days of one-minute samples from kStart, each of its own values.
std::vector<uint8_t> Days(int days) {
    FixtureSegment segment{kStart, 60, {}};
    for (int k = 0; k < days * kDay; ++k)
        segment.samples.push_back({static_cast<float>(23 + std::sin(k / 100.0)), static_cast<float>(50 + k % 7), 0});
    return FixtureFile({segment});
}

class ArchiveWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        location.path = folder.filePath(QStringLiteral("archive.sqlite"));
        opened = OpenArchive(location);
        ASSERT_NE(opened.archive, nullptr) << opened.problem.toStdString();
        // Downloaded after one, two and three days, each holding the days before.
        for (int days = 1; days <= 3; ++days) {
            const std::vector<uint8_t> file = Days(days);
            DownloadToArchive download;
            download.kind = DownloadKind::kImport;
            download.fileBytes = file;
            download.fileName = QStringLiteral("day-%1.dat").arg(days);
            download.provenance = CurrentProvenance();
            const ArchivedDownload archived = ArchiveDownload(*opened.archive, download);
            ASSERT_TRUE(archived.problem.isEmpty()) << archived.problem.toStdString();
        }
        const LoggerList list = ArchivedLoggers(*opened.archive);
        ASSERT_EQ(list.loggers.size(), 1u) << list.problem.toStdString();
        logger = list.loggers.front();
    }

    QString WriteFile(const QString &name, const std::vector<uint8_t> &bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        return file.fileName();
    }

    const ScopedVariable zone{"TZ", "UTC"};
    QTemporaryDir folder;
    ArchiveLocation location;
    OpenedArchive opened;
    ArchivedLogger logger;
};

TEST_F(ArchiveWindow, ShowsALoggersWholeHistoryAcrossDownloadsAsOnePeriodAndSaysWhereItCameFrom) {
    tzset();
    ReportWindow window;
    ASSERT_TRUE(window.OpenHistory(ReadFromArchive(*opened.archive, logger, {})));
    const int64_t last = kStart + 60 * (3 * kDay - 1);
    EXPECT_EQ(window.SampleView()->model()->rowCount(), 3 * kDay);
    EXPECT_EQ(window.SampleView()->model()->index(0, 0).data().toString(),
              QStringLiteral("2026-12-14 08:00:00 +00:00"));
    EXPECT_EQ(window.SampleView()->model()->index(3 * kDay - 1, 0).data().toString(),
              QStringLiteral("2026-12-17 07:59:00 +00:00"));
    EXPECT_LE(window.Chart()->TimeAxis()->min(), kStart * 1000.0);
    EXPECT_GE(window.Chart()->TimeAxis()->max(), last * 1000.0);
    EXPECT_FALSE(window.ProblemLabel()->isVisible());
    EXPECT_EQ(window.StatisticsView()->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Whole history"));
    EXPECT_TRUE(window.windowTitle().startsWith(LoggerText(logger) + QStringLiteral(" from the archive - ")))
        << window.windowTitle().toStdString();
    EXPECT_TRUE(window.SummaryText().startsWith(LoggerText(logger) + QStringLiteral(" from the archive sqlite:") +
                                                location.path + QStringLiteral(": ")))
        << window.SummaryText().toStdString();
    EXPECT_TRUE(window.SummaryText().endsWith(QStringLiteral(" in 1 segment"))) << window.SummaryText().toStdString();

    // A period across the first two downloads' ends, both ends included.
    ASSERT_TRUE(window.OpenHistory(ReadFromArchive(*opened.archive, logger, {kStart + 60 * 1000, kStart + 60 * 3000})));
    EXPECT_EQ(window.SampleView()->model()->rowCount(), 2001);

    // A period the logger recorded nothing in says so and shows nothing.
    EXPECT_FALSE(window.OpenHistory(ReadFromArchive(*opened.archive, logger, {last + 60, last + 6000})));
    EXPECT_EQ(window.SampleView()->model()->rowCount(), 0);
    EXPECT_EQ(window.ProblemLabel()->text(), LoggerText(logger) + QStringLiteral(" has no sample in this period."));
}

TEST_F(ArchiveWindow, TheDialogListsTheLoggersAndStartsWithTheWholeHistory) {
    ArchiveDialog dialog(ArchivedLoggers(*opened.archive).loggers, QStringLiteral("Open from the Archive"));
    const QTableWidget *table = dialog.LoggerTable();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 1)->text(), logger.description);
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("2026-12-14 08:00:00 +00:00"));
    EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("2026-12-17 07:59:00 +00:00"));
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.ChosenLogger().id, logger.id);
    const HistoryPeriod whole = dialog.ChosenPeriod();
    EXPECT_EQ(whole.from, logger.first);
    EXPECT_EQ(whole.to, logger.last);
    EXPECT_TRUE(CoversWholeHistory(dialog.ChosenLogger(), whole));  // opened from its overview
    dialog.FromEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(kStart + 3600));
    EXPECT_EQ(dialog.ChosenPeriod().from, kStart + 3600);
    EXPECT_FALSE(CoversWholeHistory(dialog.ChosenLogger(), dialog.ChosenPeriod()));

    ArchiveDialog empty({}, QStringLiteral("Open from the Archive"));
    EXPECT_FALSE(empty.Buttons()->button(QDialogButtonBox::Ok)->isEnabled());
}

// The dialog's period until it is changed takes in the whole history: that one opens from its
// overview; one that leaves out a second at either end is read as a period.
TEST(ArchivePeriod, ThePeriodTheDialogStartsWithTakesInTheWholeHistory) {
    ArchivedLogger logger;
    logger.first = kStart;
    logger.last = kStart + 86400;
    const struct {
        HistoryPeriod period;
        bool whole;
    } cases[] = {
        {{kStart, kStart + 86400}, true},       {{}, true},
        {{kStart - 60, kStart + 90000}, true},  {{kStart + 1, kStart + 86400}, false},
        {{kStart, kStart + 86399}, false},      {{std::nullopt, kStart + 86399}, false},
    };
    for (const auto &c : cases) EXPECT_EQ(CoversWholeHistory(logger, c.period), c.whole);
    EXPECT_FALSE(CoversWholeHistory(ArchivedLogger{}, {}));  // a history without samples
}

// The report of a history names the archive, the logger, the period and the audit trail's head
// instead of a file: what a later rewrite of the whole chain is caught against.
TEST_F(ArchiveWindow, AReportFromTheArchivePrintsTheAuditTrailsHead) {
    tzset();
    const ArchiveRead read = ReadFromArchive(*opened.archive, logger, {kStart + 60 * 1000, kStart + 60 * 3000});
    ASSERT_NE(read.content, nullptr) << read.problem.toStdString();
    const QString head = AuditChainHead(opened.archive->Database()).Text();
    EXPECT_EQ(read.origin.chainHead, head);
    std::error_code error;
    const QString pdf = folder.filePath(QStringLiteral("history.pdf"));
    ASSERT_TRUE(ExportPdf(pdf, {read.content, {}, read.origin}, DisplayUnits{}, error)) << error.message();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60000)) << "pdftotext (poppler-utils) did not run";
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const QString joined = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(joined.contains(QStringLiteral("Audittrailhead") + head)) << text.toStdString();
    EXPECT_TRUE(joined.contains(QStringLiteral("Archivesqlite:") + QString(location.path).remove(QLatin1Char(' '))));
    EXPECT_TRUE(text.contains(QStringLiteral("2026-12-15 00:40:00 +00:00 to 2026-12-16 10:00:00 +00:00")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("from ") + LoggerText(logger) + QStringLiteral(" from the archive")));
    // Which files the history is made of, each as its audit row holds it.
    EXPECT_TRUE(joined.contains(QStringLiteral("Thedownloadsinthishistory"))) << text.toStdString();
    ASSERT_FALSE(read.origin.downloads.empty());
    for (const DownloadSummary &download : read.origin.downloads) {
        EXPECT_TRUE(joined.contains(QStringLiteral("Download%1").arg(download.id))) << text.toStdString();
        EXPECT_TRUE(joined.contains(download.sha256)) << download.sha256.toStdString();
        EXPECT_GT(download.bytes, 0);
        EXPECT_GT(download.samples, 0);
    }
    // A history, not a file, is what its statistics cover.
    EXPECT_TRUE(joined.contains(QStringLiteral("Statisticsofthewholehistory"))) << text.toStdString();
    EXPECT_TRUE(joined.contains(QStringLiteral("Thehistoryisasinglesegment"))) << text.toStdString();
    EXPECT_FALSE(joined.contains(QStringLiteral("wholefile"))) << text.toStdString();
}

// A data file added beside the history: two pairs of traces, each named in the legend, and a
// statistics column each before the history's segments.
TEST_F(ArchiveWindow, AnAddedSourceHasItsOwnTracesLegendEntriesAndStatisticsColumn) {
    ReportWindow window;
    ASSERT_TRUE(window.OpenHistory(ReadFromArchive(*opened.archive, logger, {})));
    const QString added = WriteFile(QStringLiteral("fridge 2.dat"), FixtureFile(TwoSegmentsWithGap()));
    ASSERT_TRUE(window.AddFile(added));
    EXPECT_FALSE(window.AddFile(folder.filePath(QStringLiteral("missing.dat"))));
    EXPECT_TRUE(window.ProblemLabel()->text().contains(QStringLiteral("missing.dat")));
    ASSERT_EQ(window.Sources().size(), 2u);

    const QString history = LoggerText(logger) + QStringLiteral(" from the archive");
    QStringList legend;
    for (QLegendMarker *marker : window.Chart()->chart()->legend()->markers())
        if (!marker->label().isEmpty()) legend << marker->label();  // one series of each group carries it
    for (const QString &entry : {QStringLiteral("Temperature, %1"), QStringLiteral("Humidity, %1")}) {
        EXPECT_TRUE(legend.contains(entry.arg(history))) << legend.join(u'|').toStdString();
        EXPECT_TRUE(legend.contains(entry.arg(QStringLiteral("fridge 2.dat")))) << legend.join(u'|').toStdString();
    }
    EXPECT_TRUE(window.windowTitle().startsWith(history + QStringLiteral(", fridge 2.dat - ")));

    const QAbstractItemModel *statistics = window.StatisticsView()->model();
    ASSERT_EQ(statistics->columnCount(), 3);  // the history, the file, the history's one segment
    EXPECT_EQ(statistics->headerData(0, Qt::Horizontal).toString(), history);
    EXPECT_EQ(statistics->headerData(1, Qt::Horizontal).toString(), QStringLiteral("fridge 2.dat"));
    EXPECT_EQ(statistics->headerData(2, Qt::Horizontal).toString(), history + QStringLiteral(", Segment 1"));
    EXPECT_EQ(statistics->index(2, 0).data().toString(), QString::number(3 * kDay));
    EXPECT_EQ(statistics->index(2, 1).data().toString(), QStringLiteral("6"));

    // Opening a file starts over with that file alone.
    ASSERT_TRUE(window.OpenFile(added));
    EXPECT_EQ(window.Sources().size(), 1u);
    EXPECT_EQ(window.StatisticsView()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Whole file"));
}

// The chart as the window paints it at a fixed size.
QImage ChartPicture(ReportWindow &window) {
    QImage image(QSize(900, 500), QImage::Format_RGB32);
    QPainter painter(&image);
    window.Chart()->QWidget::render(&painter);
    return image;
}

QAction *ActionNamed(const ReportWindow &window, ReportText text) {
    for (QAction *action : window.findChildren<QAction *>())
        if (action->text() == Text(text)) return action;
    return nullptr;
}

// The whole history opened from its overview: drawn at once, the window saying its samples are
// being read and offering nothing that needs them; once they arrive, everything, and the chart as
// it was, pixel for pixel, as drawn from every sample, at the whole and zoomed in meanwhile.
TEST_F(ArchiveWindow, AWholeHistoryIsDrawnAtOnceAndTheRestFollowsOnceItsSamplesAreRead) {
    ReportWindow everySample;
    everySample.Chart()->setFixedSize(900, 500);
    ASSERT_TRUE(everySample.OpenHistory(ReadFromArchive(*opened.archive, logger, {})));
    const QImage whole = ChartPicture(everySample);

    ReportWindow window;
    window.Chart()->setFixedSize(900, 500);
    ASSERT_TRUE(window.OpenHistory(ReadOverviewFromArchive(OpenArchive(location).archive, logger)));
    ASSERT_TRUE(window.Reading());
    EXPECT_TRUE(ChartPicture(window) == whole);
    EXPECT_EQ(window.SummaryText(), Text(ReportText::kSummaryWhileReading).arg(everySample.SummaryText()));
    EXPECT_EQ(window.SampleView()->model()->rowCount(), 0);
    EXPECT_FALSE(window.StatisticsView()->isEnabled());
    EXPECT_FALSE(window.SampleView()->isEnabled());
    EXPECT_TRUE(window.Chart()->accessibleDescription().contains(Text(ReportText::kExcursionsNotYetCounted)));
    for (const ReportText needsSamples : {ReportText::kExportCsv, ReportText::kExportPng, ReportText::kExportPdf,
                                          ReportText::kPrint, ReportText::kAddToChart}) {
        ASSERT_NE(ActionNamed(window, needsSamples), nullptr) << Text(needsSamples).toStdString();
        EXPECT_FALSE(ActionNamed(window, needsSamples)->isEnabled()) << Text(needsSamples).toStdString();
    }
    EXPECT_TRUE(ActionNamed(window, ReportText::kResetZoom)->isEnabled());
    // A day, zoomed into before the samples arrive: read from the archive as the view needs them.
    const double first = kStart + 86400.0 + 1234, last = kStart + 2 * 86400.0 - 77;
    everySample.Chart()->ShowTimes(first, last);
    window.Chart()->ShowTimes(first, last);
    EXPECT_TRUE(ChartPicture(window) == ChartPicture(everySample));

    while (window.Reading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_TRUE(ChartPicture(window) == ChartPicture(everySample));
    EXPECT_EQ(window.SummaryText(), everySample.SummaryText());
    EXPECT_EQ(window.SampleView()->model()->rowCount(), 3 * kDay);
    EXPECT_TRUE(window.StatisticsView()->isEnabled());
    EXPECT_EQ(window.StatisticsView()->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Whole history"));
    EXPECT_EQ(window.Chart()->accessibleDescription(), everySample.Chart()->accessibleDescription());
    EXPECT_TRUE(ActionNamed(window, ReportText::kExportCsv)->isEnabled());
    window.Chart()->ResetZoom();
    everySample.Chart()->ResetZoom();
    EXPECT_TRUE(ChartPicture(window) == ChartPicture(everySample));
}

// A history that cannot be read whole after its overview was shown: the window says why and shows
// nothing it had drawn from the overview.
TEST_F(ArchiveWindow, AHistoryWhoseSamplesCannotBeReadIsNotLeftShown) {
    ReportWindow window;
    ArchiveOverviewRead read = ReadOverviewFromArchive(OpenArchive(location).archive, logger);
    read.location.path = folder.filePath(QStringLiteral("gone/archive.sqlite"));
    ASSERT_TRUE(window.OpenHistory(std::move(read)));
    while (window.Reading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_TRUE(window.Sources().empty());
    EXPECT_TRUE(window.ProblemLabel()->isVisibleTo(&window));
    EXPECT_TRUE(window.ProblemLabel()->text().contains(QStringLiteral("gone/archive.sqlite")))
        << window.ProblemLabel()->text().toStdString();
}

// On screen, the chart is painted while the history's samples are read and after they arrive: the
// drawings made for the overview and deleted with it are no longer painted (the scene had kept them
// filed under a plot rectangle they no longer gave, and painted them after they were deleted).
TEST_F(ArchiveWindow, AShownWindowPaintsAHistoryWhileAndAfterItsSamplesAreRead) {
    ReportWindow window;
    window.resize(1200, 820);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.OpenHistory(ReadOverviewFromArchive(OpenArchive(location).archive, logger)));
    EXPECT_FALSE(window.grab().isNull());
    while (window.Reading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(window.grab().isNull());
    EXPECT_EQ(window.SampleView()->model()->rowCount(), 3 * kDay);
}

}  // namespace
