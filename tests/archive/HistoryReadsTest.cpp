// SPDX-License-Identifier: MIT
// A history read without holding it all: written out as CSV while it is read (the same bytes as
// the whole history read first, in parts of a bounded size), and its outline (samples and
// segments) from the packed history's runs alone.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QVariant>
#include <string>
#include <string_view>
#include <vector>

#include "ArchiveFixture.h"
#include "ContentMatchers.h"
#include "archive/HistoryCsv.h"
#include "archive/HistoryOutline.h"
#include "datafile/IsoTime.h"

namespace {

constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00:00 UTC
// Longer than any line: a line of the CSV is under 80 bytes.
constexpr std::size_t kLongestLine = 128;

// Periods that cut the history's blocks and segments anywhere.
const struct {
    const char *name;
    HistoryPeriod period;
} kPeriods[] = {
    {"all", {}},
    {"from between two samples", {kStart + 60 * 100 + 30, std::nullopt}},
    {"from inside the second block", {kStart + 60 * 20000 + 30, std::nullopt}},
    {"up to the other limits' segment", {std::nullopt, kStart + 60 * 30002}},
    {"inside the five-minute segment, between its samples", {kStart + 60 * 30004, kStart + 60 * 30012}},
    {"one sample", {kStart + 60 * 40000, kStart + 60 * 40000}},
    {"after the last", {kStart + 60 * 50000, std::nullopt}},
    {"before the first", {std::nullopt, kStart - 1}},
};

class HistoryReadsTest : public ArchiveTest {
protected:
    // More than two blocks of the packed history and two parts of CSV, in segments that stay apart
    // (a gap, other limits at the same pace, another interval, a lone sample), the long one archived
    // in two overlapping downloads, the second with other values where they meet and filling what
    // the first left between its segments. Its logger.
    int64_t StoreHistory(const Archive &archive) {
        SegmentHeader otherLimits = FixtureHeader();
        otherLimits.highTemperatureLimitC = 8;
        std::vector<uint8_t> first(kDataFileHeader.begin(), kDataFileHeader.end());
        AppendSegment(first, Steady(kStart, 60, 30000), 0);
        AppendSegment(first, {kStart + 60 * 30001, 60, {{kNaN, 35, 2}, {5, 37, 1}}}, 1, otherLimits);
        AppendSegment(first, Steady(kStart + 60 * 30003, 300, 3), 2, otherLimits);
        AppendSegment(first, Steady(kStart + 60 * 40000, 60, 1), 3);
        FixtureSegment later = Steady(kStart + 60 * 20000, 60, 25000);
        for (LoggerSample &sample : later.samples) sample.humidity += 1;
        const ArchivedDownload one = Store(archive, first);
        const ArchivedDownload two = Store(archive, FixtureFile({later}));
        EXPECT_TRUE(one.problem.isEmpty() && two.problem.isEmpty())
            << one.problem.toStdString() << two.problem.toStdString();
        EXPECT_GT(two.differing, 0u);
        return one.loggerId;
    }
};

TEST_F(HistoryReadsTest, TheCsvIsTheWholeHistorysBytesInPartsOfABoundedSize) {
    const auto archive = Open();
    const int64_t logger = StoreHistory(*archive);

    const struct {
        const char *name;
        HistoryPeriod period;
        CsvOptions options;
    } cases[] = {
        {"the whole history in UTC", {}, {.utc = true}},
        {"in local time and Fahrenheit", {}, {.fahrenheit = true}},
        {"from inside the second block", kPeriods[2].period, {.utc = true}},
        {"up to the other limits' segment", kPeriods[3].period, {.utc = true}},
        {"one sample", kPeriods[5].period, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LoggerHistory whole = ReadHistory(*archive, logger, c.period);
        ASSERT_TRUE(whole.problem.isEmpty()) << whole.problem.toStdString();
        const std::string expected = CsvText(whole.content, c.options);
        std::string written;
        std::vector<std::size_t> parts;
        const HistoryCsvResult result =
            WriteHistoryCsv(*archive, logger, c.period, c.options, [&](std::string_view part) {
                written += part;
                parts.push_back(part.size());
                return true;
            });
        ASSERT_TRUE(result.problem.isEmpty()) << result.problem.toStdString();
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(result.samples, whole.content.samples.size());
        EXPECT_TRUE(written == expected) << "the CSV differs from the whole history's";
        for (const std::size_t size : parts) EXPECT_LE(size, kHistoryCsvPartBytes + kLongestLine);
        EXPECT_GE(parts.size(), expected.size() / (kHistoryCsvPartBytes + kLongestLine) + 1);
    }

    // A period without samples gives nothing; a refused part ends the writing there.
    bool called = false;
    const HistoryCsvResult empty = WriteHistoryCsv(*archive, logger, {kStart - 600, kStart - 60}, {},
                                                   [&](std::string_view) { return called = true; });
    EXPECT_TRUE(empty.problem.isEmpty());
    EXPECT_EQ(empty.samples, 0u);
    EXPECT_FALSE(called);
    int calls = 0;
    const HistoryCsvResult refused = WriteHistoryCsv(*archive, logger, {}, {}, [&](std::string_view) {
        ++calls;
        return false;
    });
    EXPECT_TRUE(refused.stopped);
    EXPECT_EQ(calls, 1);
    EXPECT_LT(refused.samples, 40005u);
}

TEST_F(HistoryReadsTest, TheOutlineIsTheWholeHistorysSegmentsAndCount) {
    const auto archive = Open();
    const int64_t logger = StoreHistory(*archive);
    for (const auto &c : kPeriods) {
        SCOPED_TRACE(c.name);
        const LoggerHistory whole = ReadHistory(*archive, logger, c.period);
        ASSERT_TRUE(whole.problem.isEmpty()) << whole.problem.toStdString();
        const HistoryOutline outline = OutlineHistory(*archive, logger, c.period);
        ASSERT_TRUE(outline.problem.isEmpty()) << outline.problem.toStdString();
        ExpectOutlineOf(outline, whole.content);
    }

    // Runs that do not place the block's rows where it says they are: damaged, never an outline.
    QSqlQuery block(archive->Database());
    ASSERT_TRUE(block.exec("SELECT first_time, runs FROM history_blocks ORDER BY first_time") && block.next());
    const qlonglong firstTime = block.value(0).toLongLong();
    QByteArray runs = block.value(1).toByteArray();
    block.finish();
    runs[12] = static_cast<char>(runs[12] + 1);  // the first run's first index in its file
    QSqlQuery edit(archive->Database());
    edit.prepare("UPDATE history_blocks SET runs = ? WHERE logger_id = ? AND first_time = ?");
    edit.addBindValue(runs);
    edit.addBindValue(static_cast<qlonglong>(logger));
    edit.addBindValue(firstTime);
    ASSERT_TRUE(edit.exec());
    EXPECT_EQ(OutlineHistory(*archive, logger, {}).problem,
              "the block of its history from " + QString::fromStdString(IsoTime(kStart, false)) + " is damaged");
}

}  // namespace
