// SPDX-License-Identifier: MIT
// A history drawn from its overview (the stretches the archive keeps, samples read only at column
// edges) against the same history drawn from every sample: equal point for point and pixel for
// pixel at every zoom, across downloads, blocks, segments, gaps, values that cannot be drawn and
// samples outside the limits; and an archive of the schema before gets its stretches.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QVariant>
#include <cmath>
#include <cstring>

#include "ArchiveFixture.h"
#include "archive/ArchiveHistory.h"
#include "archive/ArchiveVerify.h"
#include "archive/HistoryOverview.h"
#include "archive/Schema.h"
#include "archive/SqlStatements.h"
#include "report/OverviewSamples.h"
#include "report/TraceComparison.h"

namespace {

constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00 UTC
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A daily swing through both limits on a coarse grid (extremes tie across stretches, -0 with +0),
// with spikes and readings that cannot be drawn at `unreadable`.
std::vector<LoggerSample> Swing(int first, int count, const std::vector<int> &unreadable) {
    std::vector<LoggerSample> samples;
    for (int k = first; k < first + count; ++k) {
        const double phase = k * 2 * M_PI / 1440;
        const float t = std::round(static_cast<float>(23 + 3 * std::sin(phase) + (k * 7919 % 13) / 13.0f));
        const float h = std::round(static_cast<float>(50 + 8 * std::cos(phase)) / 2) * 2;
        samples.push_back({t == 0 ? -0.0f : t, h, 0});
        if (k % 4999 == 17) samples.back().temperatureC = 40;
        if (k % 7001 == 3) samples.back().humidity = 99;
    }
    for (const int k : unreadable) {
        samples[static_cast<std::size_t>(k - first)].temperatureC = k % 2 ? kNaN : -274.0f;
        samples[static_cast<std::size_t>(k - first + 1)].humidity = k % 3 ? kInfinity : kNaN;
    }
    return samples;
}

class HistoryOverviewTest : public ArchiveTest {
protected:
    // Three downloads of one logger, more rows than two blocks hold: a fortnight at one minute (the
    // second a week later overlapping the first, with other values where they overlap and a
    // segment under other limits); then two hours later a week at five minutes; then 30 s after it
    // a day wholly outside the limits.
    void Fill(const ::Archive &archive) {
        SegmentHeader otherLimits = FixtureHeader();
        otherLimits.highTemperatureLimitC = 20;
        otherLimits.lowTemperatureLimitC = 12;
        otherLimits.highHumidityLimit = 60;
        otherLimits.lowHumidityLimit = 40;
        std::vector<uint8_t> first(kDataFileHeader.begin(), kDataFileHeader.end());
        AppendSegment(first, {kStart, 60, Swing(0, 14 * 1440, {3000, 9001, 16383})}, 0);
        ASSERT_EQ(Store(archive, first).problem, "");
        std::vector<uint8_t> second(kDataFileHeader.begin(), kDataFileHeader.end());
        std::vector<LoggerSample> overlap = Swing(7 * 1440, 14 * 1440, {16390, 20000});
        for (std::size_t k = 0; k < 100; ++k) overlap[k].temperatureC += 1;  // variants, not shown
        AppendSegment(second, {kStart + 7 * 86400, 60, overlap}, 0);
        std::vector<LoggerSample> week;
        for (int k = 0; k < 7 * 288; ++k)
            week.push_back({static_cast<float>(10 + k % 17), static_cast<float>(30 + (k * 31) % 41), 0});
        AppendSegment(second, {kStart + 21 * 86400 + 7200, 300, week}, 1, otherLimits);
        ASSERT_EQ(Store(archive, second).problem, "");
        std::vector<LoggerSample> day(1440, LoggerSample{35, 80, 0});
        day[700] = {-5, 10, 0};
        ASSERT_EQ(Store(archive, FixtureFile({{kStart + 28 * 86400 + 7200 + 30, 60, day}})).problem, "");
    }

    // The history's overview, through an archive of its own as the chart program opens it.
    std::shared_ptr<const HistoryOverview> Overview() { return std::make_shared<const HistoryOverview>(Open(), 1); }
};

const double kEnd = kStart + 29.0 * 86400 + 7200 + 30;
// The whole at an even, an odd and a narrow width; a week; a day across the gap between segments;
// hours about a spike, about unreadable values, across a block's edge and across the narrow gap;
// past the end.
const View kViews[] = {
    {"whole", {kStart - 3600.0, kEnd + 3600, 600}, 300},
    {"whole, odd width", {kStart - 1234.5, kEnd + 777.25, 599}, 299},
    {"whole, narrow", {kStart - 1234.5, kEnd + 777.25, 45}, 22},
    {"a week", {kStart + 2 * 86400.0 + 0.5, kStart + 9 * 86400.0, 500}, 250},
    {"a day across the gap", {kStart + 20.5 * 86400, kStart + 21.5 * 86400 + 7200, 640}, 320},
    {"three hours about a spike", {kStart + 4900 * 60.0 - 17, kStart + 5080 * 60.0 + 3, 600}, 300},
    {"three hours about unreadable values", {kStart + 2950 * 60.0, kStart + 3130 * 60.0, 600}, 300},
    {"three hours about a block's edge", {kStart + 16300 * 60.0, kStart + 16480 * 60.0, 600}, 300},
    {"an hour across the narrow gap", {kEnd - 86400 - 1800, kEnd - 86400 + 1800, 600}, 300},
    {"past the end", {kEnd + 86400, kEnd + 2 * 86400, 600}, 300},
};

// The whole and the hours about a block's edge, traced from the summary and from every sample.
void ExpectWholeAndBlockEdgeAlike(const ChartSummary &summary, const DataFileContent &everySample) {
    for (const View &view : {kViews[0], kViews[7]}) {
        SCOPED_TRACE(view.name);
        ExpectSameTraces(TraceWindow(summary, view.window, view.markColumns),
                         TraceWindow(everySample, view.window, view.markColumns));
    }
}

TEST_F(HistoryOverviewTest, DrawsEveryViewAsEverySampleDoesReadingOnlyWhatTheViewNeeds) {
    Fill(*Open());
    const LoggerHistory history = ReadHistory(*Open(), 1, {});
    ASSERT_EQ(history.problem, "");
    const std::shared_ptr<const HistoryOverview> overview = Overview();
    ASSERT_GE(overview->Blocks().size(), 3u);
    // The outline is the history's.
    ASSERT_EQ(overview->Outline().segments.size(), history.content.segments.size());
    EXPECT_EQ(overview->Outline().samples, history.content.samples.size());
    EXPECT_EQ(overview->ChainHead(), history.chainHead);
    const ChartSummary summary = SummaryOfOverview(overview);
    for (const View &view : kViews) {
        SCOPED_TRACE(view.name);
        const ChartTraces everySample = TraceWindow(history.content, view.window, view.markColumns);
        const ChartTraces overviewed = TraceWindow(summary, view.window, view.markColumns);
        ExpectSameTraces(overviewed, everySample);
        EXPECT_TRUE(Drawn(overviewed, view.window) == Drawn(everySample, view.window));
    }
    // The samples read are those at the edges: a block's rows read in place equal the history's.
    const std::vector<SampleRange> ranges = {
        {0, 3}, {16380, 16390}, {overview->Outline().samples - 2, overview->Outline().samples}};
    const std::vector<LoggerSample> read = overview->ReadSamples(ranges);
    std::size_t at = 0;
    for (const SampleRange &range : ranges)
        for (std::size_t k = range.first; k < range.end; ++k, ++at)
            EXPECT_EQ(std::memcmp(&read[at], &history.content.samples[k], sizeof(LoggerSample)), 0) << k;
}

// A new SQLite archive keeps a map of its pages, where a row deep in a block is found; one made
// before has none, and its rows are found by the chain of the block's pages instead: drawn alike.
TEST_F(HistoryOverviewTest, AnSqliteArchiveWithAndWithoutAMapOfItsPagesIsDrawnAlike) {
    if (m_location.engine != ArchiveEngine::kSqlite) GTEST_SKIP() << "an SQLite file's setting";
    for (const bool mapped : {true, false}) {
        SCOPED_TRACE(mapped ? "with a map of its pages" : "without");
        m_location.path = m_folder.filePath(mapped ? QStringLiteral("new.sqlite") : QStringLiteral("older.sqlite"));
        if (!mapped) {
            // As an earlier version created it: its first table made before any setting.
            QSqlDatabase older = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
            older.setDatabaseName(m_location.path);
            ASSERT_TRUE(older.open());
            Execute(older, "CREATE TABLE made_before (x INTEGER)");
            Execute(older, "DROP TABLE made_before");
            older.close();
            older = {};
            QSqlDatabase::removeDatabase(QStringLiteral("older"));
        }
        const auto archive = Open();
        ASSERT_TRUE(archive);
        EXPECT_EQ(CountOf(*archive, "PRAGMA auto_vacuum"), mapped ? 2 : 0);
        Fill(*archive);
        const LoggerHistory history = ReadHistory(*archive, 1, {});
        const ChartSummary summary = SummaryOfOverview(Overview());
        ExpectWholeAndBlockEdgeAlike(summary, history.content);
    }
}

// The overview keeps its view of the archive: an archiving after it changes none of what it reads.
TEST_F(HistoryOverviewTest, ReadsTheHistoryAsItWasWhenTheOverviewWasRead) {
    if (m_location.engine == ArchiveEngine::kSqlite) GTEST_SKIP() << "SQLite makes the writer wait for the reader";
    const auto archive = Open();
    Fill(*archive);
    const LoggerHistory before = ReadHistory(*archive, 1, {});
    const std::shared_ptr<const HistoryOverview> overview = Overview();
    // Other values at times the first block holds: the blocks are written again.
    std::vector<LoggerSample> earlier = Swing(0, 600, {});
    ASSERT_EQ(Store(*archive, FixtureFile({{kStart - 300 * 60, 60, earlier}})).problem, "");
    const ChartSummary summary = SummaryOfOverview(overview);
    const View &whole = kViews[0];
    ExpectSameTraces(TraceWindow(summary, whole.window, whole.markColumns),
                     TraceWindow(before.content, whole.window, whole.markColumns));
}

// An archive of the schema before has no stretches: opening it makes them from its blocks (on
// PostgreSQL the blocks stored anew uncompressed, so a few rows are read without the rest), verify
// finds them right, and the chart draws from them what it draws from every sample.
TEST_F(HistoryOverviewTest, AnArchiveOfTheFourthSchemaGetsItsStretches) {
    {
        const auto archive = Open();
        Fill(*archive);
        RunOn(*archive, "DROP TABLE history_stretches");
        RunOn(*archive, "UPDATE archive_schema SET version = 4");
        if (m_location.engine == ArchiveEngine::kPostgresql)
            RunOn(*archive, "ALTER TABLE history_blocks ALTER COLUMN sample_rows SET STORAGE EXTENDED");
    }
    const auto archive = Open();
    ASSERT_TRUE(archive);
    EXPECT_EQ(CountOf(*archive, "SELECT version FROM archive_schema"), kArchiveSchemaVersion);
    EXPECT_EQ(CountOf(*archive, "SELECT COUNT(*) FROM history_stretches"),
              CountOf(*archive, "SELECT COUNT(*) FROM history_blocks"));
    if (m_location.engine == ArchiveEngine::kPostgresql) {
        EXPECT_EQ(CountOf(*archive,
                          "SELECT COUNT(*) FROM history_blocks WHERE pg_column_compression(sample_rows) "
                          "IS NOT NULL"),
                  0);
        EXPECT_EQ(CountOf(*archive,
                          "SELECT COUNT(*) FROM pg_attribute WHERE attrelid = 'history_blocks'::regclass "
                          "AND attname = 'sample_rows' AND attstorage = 'e'"),
                  1);
    }
    const VerifyReport report = VerifyArchive(*archive, TestProvenance());
    EXPECT_TRUE(report.mismatch.isEmpty() && report.problem.isEmpty())
        << report.mismatch.toStdString() << report.problem.toStdString();
    const LoggerHistory history = ReadHistory(*archive, 1, {});
    const ChartSummary summary = SummaryOfOverview(Overview());
    ExpectWholeAndBlockEdgeAlike(summary, history.content);
}

// A block whose stretches are missing or damaged is no overview: the chart program then says why.
TEST_F(HistoryOverviewTest, AnOverviewOfDamagedStretchesIsRefused) {
    {
        const auto archive = Open();
        Fill(*archive);
        RunOn(*archive, "UPDATE history_stretches SET stretches = substr(stretches, 1, 22) WHERE first_time = " +
                            QString::number(kStart));
    }
    try {
        Overview();
        ADD_FAILURE() << "read";
    } catch (const ArchiveFailure &failure) {
        EXPECT_EQ(failure.reason,
                  "the stretches kept of the block of its history from 2026-12-14T08:00:00+00:00 are damaged");
    }
}

}  // namespace
