// SPDX-License-Identifier: MIT
// The PDF report read back as a person reads it: its pages' text through poppler's pdftotext, its
// images (none: the chart is drawn as vector paths and text) through pdfimages.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "datafile/DataFileFixture.h"
#include "datafile/Excursions.h"
#include "report/HeadlessExport.h"
#include "report/ReportExports.h"
#include "report/ReportLanguage.h"
#include "report/ReportTexts.h"
#include "support/ScopedVariable.h"

namespace {

constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00:00 UTC

// Three segments of 5-minute samples swinging past both pairs of limits every few hours: well over
// a hundred excursions, more than one page holds.
std::vector<FixtureSegment> ManyExcursions() {
    std::vector<FixtureSegment> segments;
    for (int s = 0; s < 3; ++s) {
        // A segment's 600 samples span 599 * 300 = 179700 s and the next begins 200000 s after its
        // start, so the segments stay in order with a gap of 20300 s between them.
        FixtureSegment segment{kStart + static_cast<uint32_t>(s) * 200000, 300, {}};
        for (int k = 0; k < 600; ++k) {
            // The temperature swings between 20 and 26 every 40 samples, 3 h 20 min: k = 10 gives
            // 26 and k = 30 gives 20, 15 full swings a segment. The humidity swings between 42 and
            // 58 every 55 samples, so the two drift against each other and their excursions
            // overlap in changing ways.
            const float t = static_cast<float>(23 + 3 * std::sin(k * 2 * M_PI / 40));
            const float h = static_cast<float>(50 + 8 * std::cos(k * 2 * M_PI / 55));
            segment.samples.push_back({t, h, 0});
        }
        segments.push_back(segment);
    }
    return segments;
}

class ReportPdf : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // The language holds for the whole process, so a test that chose French would pass it on to
    // the next one without this.
    void TearDown() override { UseReportLanguage(0); }

    // The QFile closes as it goes out of scope, so the bytes are on disk by the time the caller
    // uses the returned path.
    QString WriteData(const QString &name, const std::vector<uint8_t> &bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        return path;
    }

    // The report of the file at `path` as the program makes it, each page's text.
    QStringList Pages(const QString &path) {
        // The export runs inside the test process, so the language and time zone a test has set
        // apply to the report too.
        CommandLine command;
        command.action = CommandLine::Action::kExportPdf;
        command.input = path;
        command.output = folder.filePath(QStringLiteral("report.pdf"));
        const ExportedFiles files = LoadForExport(command);
        EXPECT_NE(files.first.content, nullptr);
        // ASSERT cannot be used in a function that returns a value. The failure is recorded above
        // and an empty list goes back, which the callers' own ASSERT on the pages then stops at.
        if (!files.first.content) return {};
        EXPECT_EQ(WriteExport(command, files), 0);
        // The final `-` sends the text to standard output, and -layout keeps the cells of a table
        // row on one line, which the search for rows relies on.
        QStringList pages =
            Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), command.output, QStringLiteral("-")})
                .split(QLatin1Char('\f'));
        // pdftotext ends each page with a form feed, so three pages split into four pieces, the
        // last one empty. Left in, it would make the page count one too high.
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
        return pages;
    }

    // Waits up to a minute. A tool that is not installed fails the wait, so the message names the
    // package it belongs to.
    static QString Run(const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString() << " (poppler-utils) did not run";
        EXPECT_EQ(process.exitCode(), 0);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QTemporaryDir folder;
};

TEST_F(ReportPdf, ALongFileFlowsOntoNumberedPagesListingEveryExcursionAndEndsWithTheFileAndASignature) {
    // The expected times are formatted in this process as well, so both sides use UTC whatever the
    // machine's zone. tzset() makes the C library take up the changed variable.
    const ScopedVariable zone("TZ", "UTC");
    tzset();
    const std::vector<uint8_t> bytes = FixtureFile(ManyExcursions());
    const QString path = WriteData(QStringLiteral("many.dat"), bytes);
    const QStringList pages = Pages(path);
    ASSERT_GE(pages.size(), 3);
    const QString all = pages.join(QLatin1Char('\n'));

    // The total printed on each page has to equal the number of pages read back, so a total fixed
    // before the layout was finished would fail.
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.size())));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("QM471 Report %1").arg(QStringLiteral(QM471_VERSION))));
    }
    EXPECT_TRUE(pages.front().startsWith(QStringLiteral("Temperature and Humidity Report")));

    // Every excursion in its row: number, limit, start and end, each on its row of the table.
    QStringList rows = all.split(QLatin1Char('\n'));
    // -layout pads the columns with runs of spaces. simplified() reduces each run to one space, so
    // a row can be searched for without knowing the column widths.
    for (QString &row : rows) row = row.simplified();
    const QString table = rows.join(QLatin1Char('\n'));
    // The expected list comes from the same bytes through FindExcursions, so this checks that the
    // report lists them all, not how they are found.
    const std::vector<Excursion> excursions = FindExcursions(ReadDataFile(bytes));
    ASSERT_GT(excursions.size(), 100u);
    // Indexed by the excursion's kind, so the order here must follow that enum's values.
    const QString limits[] = {QStringLiteral("High temperature"), QStringLiteral("Low temperature"),
                              QStringLiteral("High humidity"), QStringLiteral("Low humidity")};
    for (std::size_t i = 0; i < excursions.size(); ++i) {
        const Excursion &e = excursions[i];
        // The leading line break ties the number to the start of a row: without it, a search for
        // row 1 would also match the end of 11 or 21. The trailing space requires the end time to
        // be complete and followed by another column.
        const QString row = QStringLiteral("\n%1 %2 %3 %4 ")
                                .arg(QString::number(i + 1), limits[static_cast<int>(e.kind)],
                                     TimeText(e.firstTime, {}), TimeText(e.lastTime, {}));
        EXPECT_TRUE(table.contains(row)) << row.toStdString();
    }

    // Each segment's statistics, the file's identity and the lines to sign, on the last pages.
    for (const char *segment : {"Segment 1", "Segment 2", "Segment 3"})
        EXPECT_TRUE(all.contains(QLatin1String(segment)));
    // The hash is taken from the bytes in memory, independently of the report's own reading of the
    // file. The hex digits must appear unbroken, so a hash wrapped over two lines would fail.
    const QString sha256 = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())),
                                 QCryptographicHash::Sha256)
            .toHex());
    EXPECT_TRUE(all.contains(sha256));
    EXPECT_TRUE(all.contains(QStringLiteral("sha256sum '%1'").arg(path)));
    // The size is written with English grouping, so 12345 bytes would read `12,345 bytes`.
    EXPECT_TRUE(
        all.contains(QStringLiteral("%1 bytes").arg(QLocale(QLocale::English).toString(qsizetype(bytes.size())))));
    for (const char *line : {"Reviewed by", "Signature", "Date"})
        EXPECT_TRUE(pages.back().contains(QLatin1String(line)));

    // The chart is paths and text: the report holds no picture at all.
    const QString images =
        Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), folder.filePath(QStringLiteral("report.pdf"))});
    // pdfimages -list prints a line of column names and a line of dashes even when there is
    // nothing to list. One image would make it three lines.
    EXPECT_EQ(images.trimmed().split(QLatin1Char('\n')).size(), 2) << images.toStdString();  // the heading only
    tzset();
}

// Two separate faults are set up: a high temperature limit below the low one, and a humidity limit
// above 100. The low humidity limit of 10 is possible, so the warning names only 120.
TEST_F(ReportPdf, LimitsThatCannotBeRightAreWarnedOfInTheChosenLanguage) {
    SegmentHeader header = FixtureHeader();
    header.highTemperatureLimitC = -30;  // below the low limit
    header.lowTemperatureLimitC = -18;
    header.highHumidityLimit = 120;
    header.lowHumidityLimit = 10;
    const QString path = WriteData(QStringLiteral("freezer.dat"), FixtureFile(TwoSegmentsWithGap(), header));
    // This has to come before Pages(), which makes the report at once in the language then in
    // force.
    UseReportLanguage(1);
    const QStringList pages = Pages(path);
    ASSERT_FALSE(pages.isEmpty());
    const QString first = pages.front();
    EXPECT_TRUE(first.startsWith(QStringLiteral("Rapport de température et d'humidité")));
    // The whole sentence is matched, including the decimal comma, so the numbers must follow the
    // chosen language along with the words.
    EXPECT_TRUE(first.contains(QStringLiteral(
        "Attention : la limite haute de température (-30,0 °C) est inférieure à la limite basse (-18,0 °C).")));
    EXPECT_TRUE(first.contains(QStringLiteral("Attention : la limite d'humidité 120,0 %HR est hors de 0–100 %HR.")));
    EXPECT_TRUE(first.contains(QStringLiteral("Page 1 sur %1").arg(pages.size())));
    EXPECT_TRUE(pages.join(QLatin1Char('\n')).contains(QStringLiteral("Revu par")));
}

}  // namespace
