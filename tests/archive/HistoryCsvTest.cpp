// SPDX-License-Identifier: MIT
// A history written out as CSV while it is read: the same bytes as the whole history read first,
// given in parts of a bounded size, and nothing for a period without samples.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ArchiveFixture.h"
#include "archive/HistoryCsv.h"

namespace {

constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00:00 UTC
// Longer than any line: a line of the CSV is under 80 bytes.
constexpr std::size_t kLongestLine = 128;

class HistoryCsvTest : public ArchiveTest {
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
        EXPECT_TRUE(one.problem.isEmpty() && two.problem.isEmpty()) << one.problem.toStdString() << two.problem.toStdString();
        EXPECT_GT(two.differing, 0u);
        return one.loggerId;
    }
};

TEST_F(HistoryCsvTest, GivesTheBytesOfTheWholeHistoryInPartsOfABoundedSize) {
    const auto archive = Open();
    const int64_t logger = StoreHistory(*archive);

    const struct {
        const char *name;
        HistoryPeriod period;
        CsvOptions options;
    } cases[] = {
        {"the whole history in UTC", {}, {.utc = true}},
        {"in local time and Fahrenheit", {}, {.fahrenheit = true}},
        {"from inside the second block", {kStart + 60 * 20000 + 30, std::nullopt}, {.utc = true}},
        {"up to the other limits' segment", {std::nullopt, kStart + 60 * 30002}, {.utc = true}},
        {"one sample", {kStart + 60 * 40000, kStart + 60 * 40000}, {}},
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

}  // namespace
