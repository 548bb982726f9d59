// SPDX-License-Identifier: MIT
// Several sources in one window, each whole: files and histories from the archive, side by side,
// each with its own period and limits. Checked where each shows: the choice above the facts and
// the tables, the facts, the sample table and the segments' statistics, the CSV, the picture's
// title, and the limit lines, each of which must span its own source's period, found in the pixels.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QLegendMarker>
#include <ctime>
#include <functional>
#include <map>

#include "archive/Archive.h"
#include "archive/ArchiveDownload.h"
#include "datafile/DataFileFixture.h"
#include "datafile/IsoTime.h"
#include "report/ArchiveSource.h"
#include "report/ChartPicture.h"
#include "report/ReportChart.h"
#include "report/ReportExports.h"
#include "report/ReportTexts.h"
#include "report/ReportWindow.h"
#include "report/SourceNames.h"
#include "support/ScopedVariable.h"

namespace {

// The time of day is a tenth of a day past midnight, 8640 s. Every fixture's start, and the
// literal times the history test expects, are counted from here, so moving it means rewriting
// those literals.
constexpr uint32_t kDay0 = 1797215040;  // 2026-12-14 02:24:00 UTC: no source starts on the chart's edge
constexpr int32_t kInterval = 600;
// 144 samples of 600 s make 86400 s, but the last sample lies only 143 intervals after the first,
// so a source covers 23 h 50 min from first to last reading.
constexpr int kDaySamples = 144;

struct SourceFixture {
    const char *name;  // a file's name, or a logger's description for a history
    bool history;
    // A fraction of a day is turned into whole seconds by multiplying by 86400, so it should give
    // a multiple of a second: 0.25 gives 21600 s, six hours.
    double startDay;  // after kDay0
    float temperature, humidity;
    float lowTemperature, highTemperature;
    int32_t lowHumidity, highHumidity;
};

// A day of readings steady between the limits, so that no trace comes near a limit line.
std::vector<uint8_t> Bytes(const SourceFixture &f) {
    SegmentHeader header = FixtureHeader();
    // Cleared first because the loop below writes only as many characters as the name has; without
    // this, the rest of the fixture header's own description would stay behind a shorter name.
    header.description = {};
    // A file's description is its name up to the first dot, so walk-in.dat describes itself as
    // walk-in. The label test and the accessible text test cut the name in the same way.
    const QString description =
        f.history ? QString::fromLatin1(f.name) : QString::fromLatin1(f.name).section('.', 0, 0);
    // Copies one UTF-16 unit into each element with no check of the length, so a fixture's name
    // must fit the header's description.
    for (qsizetype i = 0; i < description.size(); ++i) header.description[i] = description[i].unicode();
    header.lowTemperatureLimitC = f.lowTemperature;
    header.highTemperatureLimitC = f.highTemperature;
    header.lowHumidityLimit = f.lowHumidity;
    header.highHumidityLimit = f.highHumidity;
    FixtureSegment segment{static_cast<uint32_t>(kDay0 + f.startDay * 86400), kInterval, {}};
    // The temperature cycles through +0.0, +0.1 and +0.2 degrees. Sample 0 adds nothing, so tests
    // can compare the first row with the fixture's own temperature, and no sample leaves that
    // whole degree: 23.5 goes no higher than 23.7.
    for (int k = 0; k < kDaySamples; ++k) segment.samples.push_back({f.temperature + (k % 3) * 0.1f, f.humidity, 0});
    return FixtureFile({segment}, header);
}

// Runs from day 0 to day 0.993. The five fixtures overlap in chosen ways, and the expected limit
// line spans and hover results rest on these starts, so a changed start must be followed through
// those tests.
const SourceFixture kWalkIn{"walk-in.dat", false, 0, 23, 50, 21, 25, 45, 55};
const SourceFixture kFridgeFile{"fridge.dat", false, 0.5, 23.5, 51, 21, 25, 45, 55};  // the walk-in's limits
// Starts at day 1.5, about half a day after the walk-in's last sample at 0.993. The pair therefore
// has equal limit values with a real gap between them, where no limit line may be drawn.
const SourceFixture kLaterFile{"store.dat", false, 1.5, 22, 49, 21, 25, 45, 55};      // the same, later
// Limits far from the other sources' put these lines on rows of their own, and its name has no
// dot, so it is used whole as the description.
const SourceFixture kFreezer{"Freezer 9", true, 0.25, -20, 60, -25, -15, 30, 80};
const SourceFixture kColdRoom{"Cold room 4", true, 0.75, 5, 62, 2, 8, 40, 75};

class Sources : public testing::Test {
protected:
    void SetUp() override {
        // The zone member has set TZ before SetUp runs, but the C library may keep the zone it
        // read earlier; tzset makes it read the variable again before any time is formatted.
        tzset();
        // Many expectations are literal text, such as ": 144 samples in 1 segment", so the
        // language is fixed before any window is built.
        SetReportLanguage(0);
        ASSERT_TRUE(folder.isValid());
        location.path = folder.filePath(QStringLiteral("archive.sqlite"));
        opened = OpenArchive(location);
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // the archive without checking it again.
        ASSERT_NE(opened.archive, nullptr) << opened.problem.toStdString();
        // Only the histories go through the archive. The files are written to the folder by Show
        // when a test needs them.
        for (const SourceFixture *f : {&kFreezer, &kColdRoom}) {
            const std::vector<uint8_t> bytes = Bytes(*f);
            DownloadToArchive download;
            download.kind = DownloadKind::kImport;
            download.fileBytes = bytes;
            download.fileName = QString::fromLatin1(f->name) + QStringLiteral(".dat");
            download.provenance = CurrentProvenance();
            const ArchivedDownload archived = ArchiveDownload(*opened.archive, download);
            ASSERT_TRUE(archived.problem.isEmpty()) << archived.problem.toStdString();
        }
        for (const ArchivedLogger &logger : ArchivedLoggers(*opened.archive).loggers)
            loggers[logger.description] = logger;
        // The map is keyed by description, so two loggers described alike would fall into one
        // entry; the count shows that both arrived and stayed apart.
        ASSERT_EQ(loggers.size(), 2u);
    }

    // Opens the first source and adds the others, as the menus do.
    void Show(ReportWindow &window, const std::vector<const SourceFixture *> &sources) {
        // The list's order is the order in which the window receives the sources, and the tests
        // then expect entry i of the choice, the tables and the title to be sources[i]. ASSERT
        // macros return from the function they stand in, so a failure here ends Show but not the
        // test that called it.
        for (const SourceFixture *f : sources) {
            // Compares pointers, so a fixture listed twice would be opened a second time instead
            // of added. List each one once.
            const bool first = f == sources.front();
            if (f->history) {
                // The empty period reads the whole history: the freezer read this way is named
                // from 08:24 to 08:14 the next day, its first and last samples.
                const ArchiveRead read = ReadFromArchive(*opened.archive, loggers.at(QString::fromLatin1(f->name)), {});
                ASSERT_TRUE(first ? window.OpenHistory(read) : window.AddHistory(read)) << read.problem.toStdString();
            } else {
                QFile file(folder.filePath(QString::fromLatin1(f->name)));
                const std::vector<uint8_t> bytes = Bytes(*f);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
                // QFile buffers what is written, so the file is closed before the window reads it
                // by name; otherwise the reader could find it short.
                file.close();
                ASSERT_TRUE(first ? window.OpenFile(file.fileName()) : window.AddFile(file.fileName()));
            }
        }
    }

    // The name a source carries when no other source in the window shares it. Names lengthened by
    // a folder, a logger number or a period are spelled out in the tests that cause them.
    static QString NameOf(const SourceFixture &f) {
        return f.history ? QStringLiteral("QM471 %1 from the archive").arg(QString::fromLatin1(f.name))
                         : QString::fromLatin1(f.name);
    }

    // Members are built in this order and destroyed in reverse. The zone is therefore set before
    // anything else exists, and the opened archive goes before the temporary folder that holds its
    // database.
    const ScopedVariable zone{"TZ", "UTC"};
    QTemporaryDir folder;
    ArchiveLocation location;
    OpenedArchive opened;
    std::map<QString, ArchivedLogger> loggers;
};

const struct SourcesCase {
    const char *what;
    std::vector<const SourceFixture *> sources;
} kCases[] = {
    {"two files within the same limits", {&kWalkIn, &kFridgeFile}},
    {"two files within the same limits, a day apart", {&kWalkIn, &kLaterFile}},
    {"a file and a history", {&kWalkIn, &kFreezer}},
    {"two histories with other limits", {&kFreezer, &kColdRoom}},
    {"two files and a history", {&kWalkIn, &kFridgeFile, &kColdRoom}},
};

// Worked out as in Bytes but in 64 bits, the width the time texts and history periods are compared
// in. For the freezer it gives 1797215040 + 21600, which is 08:24.
int64_t FirstTime(const SourceFixture &f) { return static_cast<int64_t>(kDay0 + f.startDay * 86400); }
int64_t LastTime(const SourceFixture &f) { return FirstTime(f) + (kDaySamples - 1) * kInterval; }

TEST_F(Sources, TheChoiceAboveTheFactsAndTablesShowsEachSourceWhole) {
    for (const SourcesCase &c : kCases) {
        SCOPED_TRACE(c.what);
        ReportWindow window;
        Show(window, c.sources);
        QComboBox *choice = window.SourceChoice();
        // The window is never shown in this test, so isVisible would be false for every child.
        // isVisibleTo asks whether the choice would appear if the window did.
        EXPECT_TRUE(choice->isVisibleTo(&window));
        ASSERT_EQ(choice->count(), static_cast<int>(c.sources.size()));
        // Both models are fetched once and read again after each change of source, so the test
        // also relies on the views keeping their models.
        const QAbstractItemModel *statistics = window.StatisticsView()->model();
        const QAbstractItemModel *samples = window.SampleView()->model();
        for (std::size_t i = 0; i < c.sources.size(); ++i) {
            const SourceFixture &f = *c.sources[i];
            SCOPED_TRACE(f.name);
            choice->setCurrentIndex(static_cast<int>(i));
            // QComboBox emits activated only when a user picks an entry, not from setCurrentIndex,
            // so the signal is sent by hand after the index is set.
            emit choice->activated(static_cast<int>(i));
            EXPECT_EQ(choice->itemText(static_cast<int>(i)), NameOf(f));
            EXPECT_EQ(window.DescriptionLabel()->text(), QString::fromLatin1(f.name).section('.', 0, 0));
            EXPECT_TRUE(window.SummaryText().endsWith(QStringLiteral(": 144 samples in 1 segment")));
            // Fatal because the next lines index the last row. A count of 288 here would mean that
            // two sources had been run together.
            ASSERT_EQ(samples->rowCount(), kDaySamples);
            EXPECT_EQ(samples->index(0, 0).data().toString(), TimeText(FirstTime(f), DisplayUnits{}));
            // Comparing the last row as well as the first catches a table that starts with the
            // right source but runs on into, or is cut short by, another.
            EXPECT_EQ(samples->index(kDaySamples - 1, 0).data().toString(), TimeText(LastTime(f), DisplayUnits{}));
            EXPECT_EQ(samples->index(0, 2).data().toString(), TemperatureText(f.temperature, DisplayUnits{}));
            // Each source whole, then the segments of the one chosen.
            ASSERT_EQ(statistics->columnCount(), static_cast<int>(c.sources.size()) + 1);
            EXPECT_EQ(statistics->headerData(static_cast<int>(i), Qt::Horizontal).toString(), NameOf(f));
            EXPECT_EQ(statistics->headerData(static_cast<int>(c.sources.size()), Qt::Horizontal).toString(),
                      NameOf(f) + QStringLiteral(", Segment 1"));
        }
    }
    // A lone source needs no choice.
    ReportWindow window;
    Show(window, {&kWalkIn});
    EXPECT_FALSE(window.SourceChoice()->isVisibleTo(&window));
}

TEST_F(Sources, TheCsvHoldsEverySourcesSamplesEachLineNamingItsSource) {
    for (const SourcesCase &c : kCases) {
        SCOPED_TRACE(c.what);
        ReportWindow window;
        Show(window, c.sources);
        // Each case writes over the same file, so the line count below also shows that nothing of
        // a longer earlier export remains.
        const QString path = folder.filePath(QStringLiteral("all.csv"));
        std::error_code error;
        ASSERT_TRUE(ExportCsv(path, window.Sources(), {}, DisplayUnits{.utc = true}, false, error)) << error.message();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // One header, the samples, and the empty piece that split leaves after the final newline:
        // 1 + 288 + 1 = 290 for two sources. A missing last newline would make it 289.
        ASSERT_EQ(lines.size(), static_cast<qsizetype>(1 + kDaySamples * c.sources.size() + 1));
        // Lines end in CR LF and are split at LF only, so the CR stays on the last field of each
        // line.
        EXPECT_EQ(lines[0], "source,time,segment,temperature_c,humidity_rh,temperature_alarm,humidity_alarm\r");
        for (std::size_t i = 0; i < c.sources.size(); ++i) {
            const SourceFixture &f = *c.sources[i];
            SCOPED_TRACE(f.name);
            const QList<QByteArray> first = lines[static_cast<qsizetype>(1 + i * kDaySamples)].split(',');
            const QList<QByteArray> last = lines[static_cast<qsizetype>((i + 1) * kDaySamples)].split(',');
            EXPECT_EQ(QString::fromUtf8(first[0]), NameOf(f));
            EXPECT_EQ(QString::fromUtf8(last[0]), NameOf(f));
            EXPECT_EQ(first[1].toStdString(), IsoTime(FirstTime(f), true));
            EXPECT_EQ(last[1].toStdString(), IsoTime(LastTime(f), true));
            // Exact comparison of floats holds because sample 0 is the fixture's value unchanged
            // and the values used, such as 23.5 and -20, are exact in both decimal and binary.
            EXPECT_EQ(first[3].toFloat(), f.temperature);
        }
    }
}

// Two loggers' nightly downloads share a name: each source is named apart wherever it shows.
TEST(SourceNames, FilesOfOneNameAreToldApartByTheirFolders) {
    // Only names that clash grow, and only by as many folders as it takes: store.dat stays bare
    // beside two run.dat files, while x/lab and y/lab need two folders because one still gives
    // lab/run.dat for both. When one path runs out of folders, as /a/run.dat does, the other goes
    // on alone to b/a/run.dat.
    const struct {
        QStringList paths, names;
    } cases[] = {
        {{"/data/walk-in.dat", "/data/fridge.dat"}, {"walk-in.dat", "fridge.dat"}},
        {{"/pcs/site-a/run.dat", "/pcs/site-b/run.dat", "/pcs/site-b/store.dat"},
         {"site-a/run.dat", "site-b/run.dat", "store.dat"}},
        {{"/x/lab/run.dat", "/y/lab/run.dat"}, {"x/lab/run.dat", "y/lab/run.dat"}},
        {{"/a/run.dat", "/b/a/run.dat"}, {"a/run.dat", "b/a/run.dat"}},
        {{"/data/run.dat", "/data/./run.dat"}, {"run.dat", "run.dat"}},  // one file, given twice
    };
    for (const auto &c : cases) EXPECT_EQ(FileSourceNames(c.paths), c.names) << c.paths.join(' ').toStdString();
}

// Two months of one freezer side by side, or two PCs' fridges described alike.
TEST(SourceNames, HistoriesOfOneNameAreToldApartByTheirLoggerOrTheirPeriod) {
    // This is a plain test without the fixture above, so it sets the zone itself; the expected
    // periods are local times.
    const ScopedVariable zone("TZ", "UTC");
    tzset();
    const QString freezer = QStringLiteral("QM471 Freezer 9 from the archive");
    const QString fridge = QStringLiteral("QM471 Fridge from the archive");
    const int64_t december = 1796083200, january = 1798761600, february = 1801440000;  // the 1st, 00:00 UTC
    // The second field tells loggers apart. Equal names from different loggers get that number, as
    // in " #2" and " #5"; equal names from one logger get their periods instead; a name that
    // clashes with none stays as it is. A period ending at january - 1 is 23:59:59 on the 31st,
    // shown to the minute as 23:59.
    const struct {
        std::vector<HistoryName> histories;
        QStringList names;
    } cases[] = {
        {{{freezer, 1, december, january - 1}, {fridge, 2, december, january - 1}}, {freezer, fridge}},
        {{{freezer, 1, december, january - 1}, {freezer, 1, january, february - 1}},
         {freezer + QStringLiteral(", 2026-12-01 00:00 \u2013 2026-12-31 23:59"),
          freezer + QStringLiteral(", 2027-01-01 00:00 \u2013 2027-01-31 23:59")}},
        {{{fridge, 2, december, january - 1}, {fridge, 5, december, january - 1}, {freezer, 1, december, january - 1}},
         {fridge + QStringLiteral(" #2"), fridge + QStringLiteral(" #5"), freezer}},
    };
    for (const auto &c : cases) EXPECT_EQ(HistorySourceNames(c.histories), c.names) << c.names.join(' ').toStdString();
}

TEST_F(Sources, OneHistoryTwiceIsNamedByItsPeriods) {
    ReportWindow window;
    const ArchivedLogger &freezer = loggers.at(QString::fromLatin1(kFreezer.name));
    ASSERT_TRUE(window.OpenHistory(ReadFromArchive(*opened.archive, freezer, {})));
    // Half a day is 72 intervals, so a sample falls exactly on the new start, 20:24. The two
    // periods share their end and differ only in where they begin.
    const HistoryPeriod later{FirstTime(kFreezer) + 86400 / 2, LastTime(kFreezer)};
    ASSERT_TRUE(window.AddHistory(ReadFromArchive(*opened.archive, freezer, later)));
    ASSERT_EQ(window.SourceChoice()->count(), 2);
    EXPECT_EQ(window.SourceChoice()->itemText(0), NameOf(kFreezer) + QStringLiteral(", 2026-12-14 08:24 \u2013 2026-12-15 08:14"));
    EXPECT_EQ(window.SourceChoice()->itemText(1), NameOf(kFreezer) + QStringLiteral(", 2026-12-14 20:24 \u2013 2026-12-15 08:14"));
    // Column 1 is the second source whole, so the name lengthened for the choice must reach the
    // table's header too.
    EXPECT_EQ(window.StatisticsView()->model()->headerData(1, Qt::Horizontal).toString(), window.SourceChoice()->itemText(1));
}

TEST_F(Sources, FilesOfOneNameInOtherFoldersAreNamedApartInTheChoiceAndTheCsv) {
    ReportWindow window;
    std::vector<QString> paths;
    for (const char *site : {"site-a", "site-b"}) {
        // QFile creates a file but not the folders above it, so each site's folder has to exist
        // before the open below.
        ASSERT_TRUE(QDir(folder.path()).mkpath(QString::fromLatin1(site)));
        paths.push_back(folder.filePath(QString::fromLatin1(site) + QStringLiteral("/walk-in.dat")));
        QFile file(paths.back());
        // The path has already been added, so a size of 1 means the first site. The two files
        // differ in content and share only their name. Each QFile closes at the end of its turn,
        // which flushes it before the window opens it.
        const std::vector<uint8_t> bytes = Bytes(paths.size() == 1 ? kWalkIn : kFridgeFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    ASSERT_TRUE(window.OpenFile(paths[0]));
    ASSERT_TRUE(window.AddFile(paths[1]));
    ASSERT_EQ(window.SourceChoice()->count(), 2);
    EXPECT_EQ(window.SourceChoice()->itemText(0), QStringLiteral("site-a/walk-in.dat"));
    EXPECT_EQ(window.SourceChoice()->itemText(1), QStringLiteral("site-b/walk-in.dat"));
    const QString path = folder.filePath(QStringLiteral("all.csv"));
    std::error_code error;
    ASSERT_TRUE(ExportCsv(path, window.Sources(), {}, DisplayUnits{.utc = true}, false, error)) << error.message();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 1 + 2 * kDaySamples + 1);
    EXPECT_TRUE(lines[1].startsWith("site-a/walk-in.dat,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1 + kDaySamples].startsWith("site-b/walk-in.dat,")) << lines[1 + kDaySamples].toStdString();
}

// Rows of dark pixels in the band above the chart, grouped into lines of text.
int TextLines(const QImage &image, int bandHeight) {
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < bandHeight; ++y) {
        bool dark = false;
        // Stops at the first pixel darker than mid grey, since one is enough to mark the row.
        for (int x = 0; x < image.width() && !dark; ++x) dark = qGray(image.pixel(x, y)) < 128;
        // Adds one only where a dark row follows a light one, so rows light, dark, dark, light,
        // dark count as two lines. Lines of text must have at least one light row between them to
        // be counted apart.
        lines += dark && !inLine;
        inLine = dark;
    }
    return lines;
}

TEST_F(Sources, ThePicturesTitleNamesEverySourceOnALineOfItsOwn) {
    for (const SourcesCase &c : kCases) {
        SCOPED_TRACE(c.what);
        ReportWindow window;
        Show(window, c.sources);
        const QStringList title = ChartPictureTitle(window.Sources(), DisplayUnits{});
        ASSERT_EQ(title.size(), static_cast<qsizetype>(c.sources.size()));
        for (std::size_t i = 0; i < c.sources.size(); ++i) {
            // The title's order follows the sources, and the dash before the name makes sure that
            // the whole name is matched and not just the end of a longer one.
            EXPECT_TRUE(title[static_cast<qsizetype>(i)].endsWith(QStringLiteral(" — ") + NameOf(*c.sources[i])))
                << title[static_cast<qsizetype>(i)].toStdString();
            EXPECT_TRUE(title[static_cast<qsizetype>(i)].contains(TimeText(FirstTime(*c.sources[i]), DisplayUnits{})));
        }
        const QString png = folder.filePath(QStringLiteral("all.png"));
        std::error_code error;
        ASSERT_TRUE(ExportPng(png, window.Sources(), {}, DisplayUnits{}, error)) << error.message();
        const QImage image(png);
        // The picture keeps its size however many sources it names; only the title's band depends
        // on their number.
        EXPECT_EQ(image.size(), QSize(kChartPictureWidth, kChartPictureHeight));
        // The search stops at the title's height, so that the chart's own labels below are not
        // counted. A title line that wrapped, or two that ran together, would change the count.
        EXPECT_EQ(TextLines(image, ChartPictureTitleHeight(title.size())), title.size());
    }
}

// The columns holding a pixel of a limit line's colour in rows y - 1 to y + 1 of the plot.
std::vector<int> ColouredColumns(const QImage &image, const QRect &plot, int y) {
    std::vector<int> columns;
    // Three columns at each side are left out, which keeps the plot's frame and anything drawn on
    // its edge from being taken for a line.
    for (int x = plot.left() + 3; x < plot.right() - 3; ++x) {
        for (int row = y - 1; row <= y + 1; ++row) {
            const QRgb p = image.pixel(x, row);
            if (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) continue;  // white, and the grey grid
            columns.push_back(x);
            break;
        }
    }
    return columns;
}

TEST_F(Sources, EachSourcesLimitLinesSpanItsOwnPeriodOnly) {
    for (const SourcesCase &c : kCases) {
        SCOPED_TRACE(c.what);
        ReportWindow window;
        Show(window, c.sources);
        // The size is fixed before showing, since the tolerances below are in pixels and assume a
        // plot wide enough for a few of them to be a small part of a day.
        window.resize(1280, 860);
        window.show();
        ReportChart &chart = *window.Chart();
        // Only the limit lines: every trace and mark hidden through its legend entry.
        const QStringList hidden = {Text(ReportText::kTemperature) + QStringLiteral(", "),
                                    Text(ReportText::kHumidity) + QStringLiteral(", "),
                                    Text(ReportText::kTemperatureOutOfLimits), Text(ReportText::kHumidityOutOfLimits)};
        for (QLegendMarker *marker : chart.chart()->legend()->markers())
            for (const QString &start : hidden)
                if (!marker->label().isEmpty() && marker->label().startsWith(start)) emit marker->clicked();
        const QImage image = chart.grab().toImage();
        // Read after the grab, so that it describes the layout that was drawn. Its coordinates are
        // used as pixels of the image, which holds at a device pixel ratio of 1.
        const QRectF plot = chart.chart()->plotArea();
        // The axis counts in milliseconds and the sources in seconds, hence the factor of 1000. A
        // time halfway along the axis lands in the middle of the plot.
        const auto x = [&](int64_t time) {
            const double first = chart.TimeAxis()->min(), last = chart.TimeAxis()->max();
            return plot.left() + (time * 1000.0 - first) / (last - first) * plot.width();
        };
        // Pixel rows grow downwards, so the value is measured up from the bottom. The axis is
        // passed in because temperature and humidity lines share the plot but not a scale.
        const auto y = [&](const QValueAxis *axis, double value) {
            return plot.bottom() - (value - axis->min()) / (axis->max() - axis->min()) * plot.height();
        };
        struct Line {
            double y;
            int64_t first, last;
        };
        std::vector<Line> lines;
        for (const SourceFixture *f : c.sources) {
            for (const double t : {f->lowTemperature, f->highTemperature})
                lines.push_back({y(chart.TemperatureAxis(), t), FirstTime(*f), LastTime(*f)});
            for (const double h : {f->lowHumidity, f->highHumidity})
                lines.push_back({y(chart.HumidityAxis(), h), FirstTime(*f), LastTime(*f)});
        }
        for (const Line &line : lines) {
            // Lines within a few pixels of this one, on either axis, share its rows: the periods
            // of all of them, those that overlap joined.
            std::vector<std::pair<int64_t, int64_t>> periods;
            // A line is at distance 0 from itself, so at least one period is always found and
            // joined is never empty. The 3 pixels leave room for the rows ColouredColumns searches
            // and for rounding.
            for (const Line &other : lines)
                if (std::abs(other.y - line.y) <= 3) periods.push_back({other.first, other.last});
            // Joining in one pass needs the periods in order of their start, as each is compared
            // only with the last one joined. The walk-in's 0 to 0.993 and the fridge's 0.5 to
            // 1.493 become 0 to 1.493; the store's, from 1.5, stays apart from the walk-in's.
            std::sort(periods.begin(), periods.end());
            std::vector<std::pair<int64_t, int64_t>> joined;
            for (const auto &period : periods) {
                if (!joined.empty() && period.first <= joined.back().second)
                    joined.back().second = std::max(joined.back().second, period.second);
                else
                    joined.push_back(period);
            }
            SCOPED_TRACE(line.y);
            const std::vector<int> found = ColouredColumns(image, plot.toRect(), static_cast<int>(std::lround(line.y)));
            ASSERT_FALSE(found.empty());
            EXPECT_NEAR(found.front(), x(joined.front().first), 3);
            // A dashed line may end in a gap of its pattern.
            EXPECT_LE(found.back(), x(joined.back().second) + 3);
            EXPECT_GE(found.back(), x(joined.back().second) - 6);
            // Nothing between periods apart.
            for (std::size_t k = 1; k < joined.size(); ++k) {
                // Three pixels at each end of the gap are left to the pen's width and rounding.
                // Where all the periods joined into one, there is no gap and the loop does not
                // run.
                const double gapFrom = x(joined[k - 1].second) + 3, gapTo = x(joined[k].first) - 3;
                EXPECT_EQ(std::count_if(found.begin(), found.end(),
                                        [&](int column) { return column > gapFrom && column < gapTo; }),
                          0);
            }
        }
    }
}

// Hovering names the nearest sample of each source recording then, each by its source; the text a
// screen reader reads tells of every source.
TEST_F(Sources, HoveringNamesTheNearestSampleOfEachSourceRecordingThen) {
    ReportWindow window;
    Show(window, {&kWalkIn, &kFridgeFile, &kColdRoom});
    window.resize(1280, 860);
    window.show();
    ReportChart &chart = *window.Chart();
    // A screen reader hears of each source in turn.
    for (const SourceFixture *f : {&kWalkIn, &kFridgeFile, &kColdRoom})
        EXPECT_TRUE(chart.accessibleDescription().contains(
            QStringLiteral("Chart of %1, ").arg(QString::fromLatin1(f->name).section('.', 0, 0))))
            << chart.accessibleDescription().toStdString();
    const QRectF plot = chart.chart()->plotArea();
    // At 0.9 the walk-in, which ends at 0.993, still records and the other two have begun. At 0.2
    // only the walk-in has started. At 1.6 the fridge has ended at 1.493, while the cold room goes
    // on to 1.743.
    const struct {
        double day;  // after kDay0
        std::vector<const SourceFixture *> named;
    } cases[] = {
        {0.9, {&kWalkIn, &kFridgeFile, &kColdRoom}},
        {0.2, {&kWalkIn}},
        {1.6, {&kColdRoom}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day);
        const double ms = (kDay0 + c.day * 86400) * 1000.0;
        const double first = chart.TimeAxis()->min(), last = chart.TimeAxis()->max();
        const int x = static_cast<int>(std::lround(plot.left() + (ms - first) / (last - first) * plot.width()));
        // A new spy for each case starts from zero, so a count of 1 means that this one move
        // emitted the signal once. It must exist before the mouse moves.
        QSignalSpy hovered(&chart, &ReportChart::Hovered);
        // Sent to the viewport, which is the widget that receives the mouse events of a graphics
        // view. The height plays no part in what is expected, so the plot's middle serves every
        // case.
        QTest::mouseMove(chart.viewport(), QPoint(x, static_cast<int>(plot.center().y())));
        ASSERT_EQ(hovered.count(), 1);
        const QStringList lines = hovered.front().front().toString().split(QStringLiteral("; "));
        // Fatal because the loop indexes the lines by source. One line too many would mean that a
        // source not recording at that time was named.
        ASSERT_EQ(lines.size(), static_cast<qsizetype>(c.named.size())) << lines.join('|').toStdString();
        for (std::size_t i = 0; i < c.named.size(); ++i) {
            const QString &line = lines[static_cast<qsizetype>(i)];
            EXPECT_TRUE(line.startsWith(NameOf(*c.named[i]) + QStringLiteral(", 2026-12-1"))) << line.toStdString();
            // Its own temperature, whose whole degrees tell the sources apart.
            EXPECT_TRUE(line.contains(QStringLiteral(": %1.").arg(static_cast<int>(c.named[i]->temperature))))
                << line.toStdString();
        }
    }
}

}  // namespace
