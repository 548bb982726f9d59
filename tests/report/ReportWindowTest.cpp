// SPDX-License-Identifier: MIT
// The window offscreen, through what the program calls: OpenFile, SetFahrenheit, and the widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QImage>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtCharts/QLegendMarker>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "datafile/DataFileFixture.h"
#include "platform/ExeFolder.h"
#include "platform/ProfileFile.h"
#include "platform/UserFileLocation.h"
#include "report/ReportChart.h"
#include "report/ReportLanguage.h"
#include "report/ReportTexts.h"
#include "report/ReportWindow.h"
#include "report/StatisticsModel.h"
#include "report/StatisticsText.h"
#include "ui/Shell.h"

namespace {

// Drives a ReportWindow, and in one test two bare ReportCharts, over data files that the fixtures
// build in memory and Write puts in a temporary folder, then reads the result back from labels,
// models, chart series and grabbed pixels. Language, program folder and shell handler are
// process-wide, so a test that changes one has to put it back for the next. The tests set the
// language and Setup.ini before they make a window. The number below is the mean temperature's row
// in the statistics table.
constexpr int kMeanTemperatureRow = 6;

// GoogleTest makes a new fixture object for each test, so the folder starts empty. TearDown also
// runs after a failed ASSERT in a test, so a French test cannot leave its language to the next.
class ReportWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        SetReportLanguage(0);
    }
    void TearDown() override { SetReportLanguage(0); }

    // Opening for writing truncates, so a second file of the same name replaces the first. The
    // file is flushed and closed as it goes out of scope, before a reader opens it. ASSERT would
    // not compile in a function that returns a value, hence EXPECT.
    QString Write(const QString &name, const std::vector<uint8_t> &bytes) {
        const QString path = folder.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        return path;
    }

    static QString Statistic(ReportWindow &window, int row, int column = 0) {
        return window.StatisticsView()->model()->index(row, column).data().toString();
    }

    QTemporaryDir folder;
};

TEST_F(ReportWindowTest, OpeningAFileShowsItsDescriptionSegmentsAndSamples) {
    ReportWindow window;
    ASSERT_TRUE(window.OpenFile(Write(QStringLiteral("room.dat"), FixtureFile(TwoSegmentsWithGap()))));
    EXPECT_EQ(window.DescriptionLabel()->text(), QStringLiteral("Cold room 3"));
    EXPECT_EQ(window.SummaryText(), QStringLiteral("room.dat: 6 samples in 2 segments"));
    // The window is not shown here, so isVisible would be false whatever the label's state;
    // isVisibleTo tells whether the label would appear along with the window.
    EXPECT_FALSE(window.ProblemLabel()->isVisibleTo(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("room.dat - QM471 Report"));
    EXPECT_EQ(window.StatisticsView()->model()->columnCount(), 3);  // whole file, two segments
    EXPECT_EQ(window.SampleView()->model()->rowCount(), 6);
    EXPECT_EQ(window.SampleView()->model()->index(4, 1).data().toString(), QStringLiteral("2"));  // as people count
    EXPECT_EQ(window.SampleView()->model()->index(4, 2).data().toString(), QString());            // the NaN reading
}

TEST_F(ReportWindowTest, SwitchingToFahrenheitChangesTheAxisAndTheStatistics) {
    ReportWindow window;
    ASSERT_TRUE(window.OpenFile(Write(QStringLiteral("room.dat"), FixtureFile(TwoSegmentsWithGap()))));
    EXPECT_EQ(window.Chart()->TemperatureAxis()->titleText(), QStringLiteral("Temperature (°C)"));
    EXPECT_EQ(Statistic(window, kMeanTemperatureRow), QStringLiteral("24.4 °C"));
    const double celsiusTop = window.Chart()->TemperatureAxis()->max();

    window.SetFahrenheit(true);
    EXPECT_EQ(window.Chart()->TemperatureAxis()->titleText(), QStringLiteral("Temperature (°F)"));
    EXPECT_EQ(Statistic(window, kMeanTemperatureRow), QStringLiteral("75.9 °F"));
    // The mean follows 24.4 × 1.8 + 32 = 75.92. In the same way an axis top of 25 °C becomes 77
    // °F, a rise of 52, so a margin of 20 allows for rounding yet catches an axis renamed without
    // being rescaled.
    EXPECT_GT(window.Chart()->TemperatureAxis()->max(), celsiusTop + 20);
    EXPECT_TRUE(window.SampleView()->model()->index(0, 2).data().toString().endsWith(QStringLiteral("°F")));
}

// Pixels of the humidity colour in the plot area: its trace's, and its limit lines'.
int HumidityPixels(ReportChart &chart) {
    // The grab renders the chart even when it is not on screen. The plot rectangle is used
    // directly as image coordinates, which holds at a device pixel ratio of 1. Trimming two pixels
    // keeps the plot's edge out, and colours must match exactly, so blended pixels do not count.
    const QImage image = chart.grab().toImage();
    const QRect plot = chart.chart()->plotArea().toRect().adjusted(2, 2, -2, -2);
    int count = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x) count += image.pixelColor(x, y) == QColor(0x21, 0x61, 0x9C);
    return count;
}

TEST_F(ReportWindowTest, ClickingALegendEntryHidesThatQuantityAndClickingAgainShowsIt) {
    ReportWindow window;
    window.Chart()->resize(900, 500);
    ASSERT_TRUE(window.OpenFile(Write(QStringLiteral("room.dat"), FixtureFile(TwoDaysOfAColdRoom()))));
    QLegendMarker *humidity = nullptr;
    for (QLegendMarker *marker : window.Chart()->chart()->legend()->markers())
        if (marker->label() == QStringLiteral("Humidity")) humidity = marker;
    ASSERT_NE(humidity, nullptr);
    const auto shownSeries = [&window] {
        int shown = 0;
        for (const QAbstractSeries *series : window.Chart()->chart()->series()) shown += series->isVisible();
        return shown;
    };
    const int before = shownSeries();
    const int pixelsBefore = HumidityPixels(*window.Chart());
    emit humidity->clicked();
    EXPECT_FALSE(humidity->series()->isVisible());
    EXPECT_LT(shownSeries(), before);
    // More than a quarter of the humidity-coloured pixels have to go: of 1000, fewer than 750 may
    // remain. With none before, 0 < 0 fails, so the check also proves that something was drawn at
    // first.
    EXPECT_LT(HumidityPixels(*window.Chart()), pixelsBefore * 3 / 4);
    emit humidity->clicked();
    EXPECT_EQ(shownSeries(), before);
    EXPECT_EQ(HumidityPixels(*window.Chart()), pixelsBefore);
}

// The report's chart is scaled onto paper, where one-pixel lines all but vanish.
TEST_F(ReportWindowTest, ThePrintLineWidthWidensTracesAndLimitLines) {
    const auto content = std::make_shared<const DataFileContent>(ReadDataFile(FixtureFile(TwoDaysOfAColdRoom())));
    ReportChart screen, print;
    // Both charts get the same size and content, so their pixel counts differ by line width alone:
    // about threefold, of which the test asks for more than double.
    print.SetPrintLineWidth(3);
    for (ReportChart *chart : {&screen, &print}) {
        chart->resize(900, 500);
        chart->Show(content, DisplayUnits{});
    }
    EXPECT_GT(HumidityPixels(print), HumidityPixels(screen) * 2);
}

// A logger set to other limits between two segments: each limit line steps where the second
// segment starts, high and low each on their own line.
TEST_F(ReportWindowTest, LimitLinesStepWhereTheLimitsChanged) {
    const std::vector<FixtureSegment> segments = TwoSegmentsWithGap();
    // Built segment by segment, as FixtureFile gives one header to the whole file and the second
    // segment needs its own. High humidity falls from 55 to 50 and low temperature rises from 21
    // to 22; the other two limits stay.
    std::vector<uint8_t> file(kDataFileHeader.begin(), kDataFileHeader.end());
    AppendSegment(file, segments[0], 0);
    SegmentHeader stricter = FixtureHeader();
    stricter.highHumidityLimit = 50;
    stricter.lowTemperatureLimitC = 22;
    AppendSegment(file, segments[1], 1, stricter);
    ReportWindow window;
    ASSERT_TRUE(window.OpenFile(Write(QStringLiteral("reset.dat"), file)));
    // Start of the second segment, 2026-12-14 09:00:00 UTC, in the milliseconds of the chart's
    // time axis.
    const double step = 1797238800.0 * 1000;
    // The lines drawn: each as its first value, the values either side of a step, its last value.
    std::multiset<std::vector<double>> drawn;
    for (QAbstractSeries *series : window.Chart()->chart()->series()) {
        const auto *line = qobject_cast<QXYSeries *>(series);
        // Scatter and spline series also derive from QXYSeries, so the cast alone would let them
        // through; the type test keeps plain lines.
        if (!line || line->count() < 2 || series->type() != QAbstractSeries::SeriesTypeLine) continue;
        const QList<QPointF> points = line->points();
        std::vector<double> values{points.front().y()};
        // Inner points have to sit at the step. The high humidity limit has four points, (start,
        // 55), (step, 55), (step, 50) and (end, 50), giving {55, 55, 50, 50}; an unchanged limit
        // has two, so the loop does not run and it gives {25, 25}.
        for (qsizetype k = 1; k + 1 < points.size(); ++k) {
            EXPECT_EQ(points[k].x(), step);
            values.push_back(points[k].y());
        }
        values.push_back(points.back().y());
        drawn.insert(values);
    }
    const std::multiset<std::vector<double>> expected{{25, 25}, {21, 21, 22, 22}, {55, 55, 50, 50}, {45, 45}};
    EXPECT_EQ(drawn, expected);
}

// Files drawn beside the first: one kept within other limits brings its own limit lines, named
// for it; one within the same limits adds none.
TEST_F(ReportWindowTest, AnAddedFileWithOtherLimitsHasItsOwnLimitLines) {
    SegmentHeader other = FixtureHeader();
    other.highHumidityLimit = 60;
    ReportWindow window;
    ASSERT_TRUE(window.OpenFile(Write(QStringLiteral("first.dat"), FixtureFile(TwoSegmentsWithGap()))));
    ASSERT_TRUE(window.AddFile(Write(QStringLiteral("other.dat"), FixtureFile(TwoSegmentsWithGap(), other))));
    ASSERT_TRUE(window.AddFile(Write(QStringLiteral("same.dat"), FixtureFile(TwoSegmentsWithGap()))));
    std::map<QString, const QXYSeries *> named;
    for (const QAbstractSeries *series : window.Chart()->chart()->series())
        if (!series->name().isEmpty()) named[series->name()] = qobject_cast<const QXYSeries *>(series);
    // This has to be an ASSERT: operator[] adds a null pointer for an absent name, and the check
    // of its first value below would dereference it.
    ASSERT_TRUE(named.count(QStringLiteral("Humidity limits, other.dat")));
    EXPECT_TRUE(named.count(QStringLiteral("Temperature limits, other.dat")));
    EXPECT_EQ(named[QStringLiteral("Humidity limits, other.dat")]->points().front().y(), 60);
    EXPECT_EQ(named[QStringLiteral("Humidity limits, first.dat")]->points().front().y(), 55);
    EXPECT_FALSE(named.count(QStringLiteral("Humidity limits, same.dat")));
    EXPECT_FALSE(named.count(QStringLiteral("Temperature limits, same.dat")));
}

// The facts beside the chart are the report's lines, each in the row of its label; the period, on
// two lines there, is checked with the window's layout.
TEST_F(ReportWindowTest, TheFileFactsFollowTheUnitShown) {
    ReportWindow window;
    ASSERT_TRUE(window.OpenFile(Write(QStringLiteral("room.dat"), FixtureFile(TwoSegmentsWithGap()))));
    const QFormLayout *form = window.findChild<QFormLayout *>();
    ASSERT_NE(form, nullptr);
    const auto cell = [form](int row, QFormLayout::ItemRole role) {
        return static_cast<QLabel *>(form->itemAt(row, role)->widget())->text();
    };
    // The period is the first fact and takes form rows 0 and 1, so reading starts at row 2 while
    // the expected list drops a single entry with mid(1).
    const auto shownFacts = [&cell, form] {
        QStringList rows;
        for (int row = 2; row < form->rowCount(); ++row)
            rows << cell(row, QFormLayout::LabelRole) + QLatin1Char('=') + cell(row, QFormLayout::FieldRole);
        return rows;
    };
    for (const bool fahrenheit : {false, true}) {
        window.SetFahrenheit(fahrenheit);
        const DataFileContent content = ReadDataFile(FixtureFile(TwoSegmentsWithGap()));
        QStringList expected;
        for (const StatisticsLine &line : FileFactLines(content.segments, DisplayUnits{.fahrenheit = fahrenheit}).mid(1))
            expected << line.label + QLatin1Char('=') + line.value;
        EXPECT_EQ(shownFacts(), expected);
    }
    EXPECT_TRUE(shownFacts().contains(QStringLiteral("Segments=2")));
    // The loop ended in Fahrenheit, yet this stays °C: it is the unit stored in the file, not the
    // one displayed.
    EXPECT_TRUE(shownFacts().contains(QStringLiteral("Logger unit=°C")));
}

TEST_F(ReportWindowTest, AFileOfALoggerSetToFahrenheitOpensInFahrenheit) {
    SegmentHeader header = FixtureHeader();
    // 0 is Fahrenheit in the file's header. The window has to pick it up by itself, since
    // SetFahrenheit is not called.
    header.temperatureUnit = 0;
    ReportWindow window;
    ASSERT_TRUE(window.OpenFile(Write(QStringLiteral("f.dat"), FixtureFile(TwoSegmentsWithGap(), header))));
    EXPECT_EQ(window.Chart()->TemperatureAxis()->titleText(), QStringLiteral("Temperature (°F)"));
}

TEST_F(ReportWindowTest, DamagedFilesSayWhatIsWrongAndShowWhatCanBeShown) {
    std::vector<uint8_t> cut = FixtureFile(TwoSegmentsWithGap());
    cut.resize(cut.size() - 7);
    std::vector<uint8_t> wrong = FixtureFile(TwoSegmentsWithGap());
    wrong[0] = 'X';

    ReportWindow window;
    // A cut file still counts as opened, because its first segment can be shown; the file with a
    // wrong signature does not.
    EXPECT_TRUE(window.OpenFile(Write(QStringLiteral("cut.dat"), cut)));
    EXPECT_TRUE(window.ProblemLabel()->isVisibleTo(&window));
    EXPECT_EQ(window.ProblemLabel()->text(), QStringLiteral("cut.dat is cut short: segment 2 runs past the end of the "
                                                            "file. The segments before it are shown."));
    EXPECT_EQ(window.SummaryText(), QStringLiteral("cut.dat: 3 samples in 1 segment"));

    // The same window is used again, so the three rows left by the cut file have to be cleared.
    EXPECT_FALSE(window.OpenFile(Write(QStringLiteral("wrong.dat"), wrong)));
    EXPECT_EQ(window.ProblemLabel()->text(), QStringLiteral("wrong.dat is not a data file (wrong signature)."));
    EXPECT_EQ(window.DescriptionLabel()->text(), QString());
    EXPECT_EQ(window.SampleView()->model()->rowCount(), 0);
}

TEST_F(ReportWindowTest, LanguageComesFromReportLanguageInSetupIni) {
    // A value other than 0 or 1 falls back to English, and so does a missing key or file.
    // LoggerLanguage is a separate setting and must not be taken instead.
    const struct {
        const char *content;
        int language;
    } cases[] = {
        {"[LanguageType]\r\nLoggerLanguage=1\r\nreportLanguage=1\r\n", 1},
        {"[LanguageType]\r\nreportLanguage=0\r\n", 0},
        {"[LanguageType]\r\nreportLanguage=2\r\n", 0},
        {"[LanguageType]\r\nLoggerLanguage=1\r\n", 0},
        {nullptr, 0},
    };
    // The trailing slash is needed, because names are appended directly to the folder, as in
    // ExeFolder() + "help/fr/chart.html".
    SetExeFolderForTesting(folder.path() + QLatin1Char('/'));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content ? c.content : "no file");
        QFile::remove(folder.path() + QStringLiteral("/Setup.ini"));
        if (c.content)
            Write(QStringLiteral("Setup.ini"), std::vector<uint8_t>(c.content, c.content + std::strlen(c.content)));
        EXPECT_EQ(ReadReportLanguage(), c.language);
    }
    SetExeFolderForTesting({});
}

// Export CSV offers both forms as two kinds of file, the one set (or the language's) chosen; the
// one taken is what is written, and stays the choice for the next export.
TEST_F(ReportWindowTest, ExportCsvOffersBothFormsAndKeepsTheOneTaken) {
    // The last two cases take the other form than the one offered, so an export that ignored the
    // dialog, or a choice that was not saved, shows up.
    const struct {
        const char *what;
        int language;
        const char *setup;  // Setup.ini, or none
        int offered;        // the form chosen when the dialog opens: 0 decimal point, 1 decimal comma
        int taken;
    } cases[] = {
        {"English, nothing set", 0, nullptr, 0, 0},
        {"French, nothing set", 1, nullptr, 1, 1},
        {"French, a decimal point set", 1, "[Report]\r\ncsvDecimalComma=0\r\n", 0, 1},
        {"English, a decimal comma set, the point taken", 0, "[Report]\r\ncsvDecimalComma=1\r\n", 1, 0},
    };
    SetExeFolderForTesting(folder.path() + QLatin1Char('/'));
    const QString data = Write(QStringLiteral("room.dat"), FixtureFile(TwoSegmentsWithGap()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetReportLanguage(c.language);
        const QString settings = folder.filePath(QStringLiteral("Setup.ini"));
        QFile::remove(settings);
        if (c.setup) Write(QStringLiteral("Setup.ini"), std::vector<uint8_t>(c.setup, c.setup + std::strlen(c.setup)));
        const QString output = folder.filePath(QStringLiteral("out-%1.csv").arg(&c - cases));
        // Fetched after SetReportLanguage, since the filter texts are those of the current
        // language.
        const QStringList forms = {Text(ReportText::kCsvPointFilter), Text(ReportText::kCsvCommaFilter)};
        ReportWindow window;
        ASSERT_TRUE(window.OpenFile(data));
        QString offered;
        // The export blocks in the dialog's own event loop, so the answer is queued beforehand and
        // runs once that loop turns. If the active modal widget is not a QFileDialog, offered
        // stays empty.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) return;
            EXPECT_EQ(dialog->nameFilters(), forms);
            offered = dialog->selectedNameFilter();
            dialog->selectNameFilter(forms[c.taken]);
            dialog->selectFile(output);
            // QFileDialog makes accept protected while QDialog has it public; the call is virtual,
            // so QFileDialog's own version still runs.
            static_cast<QDialog *>(dialog)->accept();
        });
        window.OnExportCsvClicked();
        EXPECT_EQ(offered, forms[c.offered]);
        QFile written(output);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // Semicolons separate the fields when the comma is the decimal sign, so the header line is
        // enough to tell the forms apart.
        EXPECT_TRUE(written.readLine().startsWith(c.taken == 1 ? "time;segment;" : "time,segment,"));
        // The default of -1 matches neither form, so a key that was not saved fails.
        EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("Report"), QStringLiteral("csvDecimalComma"), -1, settings),
                  c.taken);
    }
    SetExeFolderForTesting({});
}

// A build-folder run keeps its recent files beside the program, as it keeps Setup.ini.
TEST_F(ReportWindowTest, RecentFilesAreKeptWhereUserFilePathSays) {
    SetExeFolderForTesting(folder.path() + QLatin1Char('/'));
    const QString path = Write(QStringLiteral("room.dat"), FixtureFile(TwoSegmentsWithGap()));
    {
        // The block ends the window's life before its settings are read from disk.
        ReportWindow window;
        ASSERT_TRUE(window.OpenFile(path));
    }
    const QString conf = folder.path() + QStringLiteral("/report.conf");
    EXPECT_EQ(conf, UserFileLocation(UserFile::ChartRecentFiles));
    // QSettings stores a list of one as a plain string, which toStringList turns back into a list
    // of one.
    EXPECT_EQ(QSettings(conf, QSettings::IniFormat).value(QStringLiteral("recentFiles")).toStringList(),
              QStringList{path});
    SetExeFolderForTesting({});
}

TEST_F(ReportWindowTest, HelpOpensTheChartPageOfTheManualInTheWindowsLanguage) {
    std::vector<QString> opened;
    // Takes the place of the real opening and records the path. It holds a reference to opened, so
    // it is replaced before that vector goes.
    SetShellHandlerForTesting([&](const ShellRequest &request) { opened.push_back(request.path); });
    for (const int language : {1, 0}) {
        SetReportLanguage(language);
        ReportWindow window;
        QAction *manual = nullptr;
        for (QAction *action : window.findChildren<QAction *>())
            if (action->shortcut() == QKeySequence(QKeySequence::HelpContents)) manual = action;
        ASSERT_NE(manual, nullptr);
        manual->trigger();
    }
    SetShellHandlerForTesting({});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], ExeFolder() + QStringLiteral("help/fr/chart.html"));
    EXPECT_EQ(opened[1], ExeFolder() + QStringLiteral("help/en/chart.html"));
}

TEST_F(ReportWindowTest, TabsAndStatisticsFollowTheLanguage) {
    const QString path = Write(QStringLiteral("cold-room.dat"), FixtureFile(TwoDaysOfAColdRoom()));
    for (const int language : {0, 1}) {
        SetReportLanguage(language);
        // A new window for each language, made after the language is set; both the tab title and
        // the decimal sign have to follow.
        ReportWindow window;
        ASSERT_TRUE(window.OpenFile(path));
        window.resize(1280, 860);
        window.show();
        EXPECT_EQ(window.findChild<QTabWidget *>()->tabText(0),
                  language == 0 ? QStringLiteral("Statistics") : QStringLiteral("Statistiques"));
        EXPECT_EQ(Statistic(window, kMeanTemperatureRow),
                  language == 0 ? QStringLiteral("23.0 °C") : QStringLiteral("23,0 °C"));
    }
}

}  // namespace
