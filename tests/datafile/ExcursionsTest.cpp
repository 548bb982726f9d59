// SPDX-License-Identifier: MIT
// Excursions found in small files written out by hand (limits 21-25 °C and 45-55 %RH).
#include <gtest/gtest.h>

#include "datafile/DataFileFixture.h"
#include "datafile/Excursions.h"
#include "datafile/Statistics.h"

namespace {

// Small data files built in memory are read back and searched for excursions, and the results are
// checked against tables worked out by hand. The first test pins where a run starts and ends and
// how its samples, time, peak and alarm flags are counted. The other two hold the excursions
// against the statistics of the same content, so that both agree on what counts as out of limits,
// even when the limits cross.
constexpr uint32_t kStart = 1797235200;
// Inside both pairs of limits, so it ends a run, or delays its start by one interval: after one of
// these at 60 s spacing, a run begins at 60.
constexpr LoggerSample kIn{23, 50, 0};
constexpr uint32_t kT = kTemperatureAlarmFlag;

// Goes through the bytes of a file instead of handing samples over directly, so segment numbers,
// times and limits are those the reader recovers.
std::vector<Excursion> Find(const std::vector<FixtureSegment> &segments) {
    return FindExcursions(ReadDataFile(FixtureFile(segments)));
}

struct Expected {
    ExcursionKind kind;
    std::size_t segment;
    // Both are times of samples, so `last` is not the end of the run: three samples from 60 to 180
    // at 60 s last 180 s, not 120.
    int64_t first, last;  // seconds after kStart
    std::size_t samples;
    // Each sample counts for one whole interval of its segment; with an interval of 0 the run has
    // samples but no time.
    int64_t seconds;
    float extreme;
    // The earliest sample wins among equal extremes: 26 at 0 and again at 600 gives 0.
    int64_t extremeAt;
    // Counts alarm flags of the excursion's own quantity only. With both quantities out and one
    // humidity flag set, the temperature excursion has 0 and the humidity one has 1.
    std::size_t flagged;
};

TEST(Excursions, EachUnbrokenRunOutsideOneLimitIsOneExcursion) {
    const struct {
        const char *what;
        std::vector<FixtureSegment> segments;
        std::vector<Expected> expected;
    } cases[] = {
        {"a run of three above the high limit, its peak in the middle, two flagged",
         {{kStart, 60, {kIn, {26, 50, kT}, {27.5f, 50, kT}, {26, 50, 0}, kIn}}},
         {{ExcursionKind::kAboveHighTemperature, 0, 60, 180, 3, 180, 27.5f, 120, 2}}},
        {"straight from above the high limit to below the low one: two",
         {{kStart, 60, {{26, 50, 0}, {20, 50, 0}, {19, 50, 0}}}},
         {{ExcursionKind::kAboveHighTemperature, 0, 0, 0, 1, 60, 26, 0, 0},
          {ExcursionKind::kBelowLowTemperature, 0, 60, 120, 2, 120, 19, 120, 0}}},
        {"a sample with no reading breaks the run",
         {{kStart, 60, {{26, 50, 0}, {kNaN, 50, 0}, {26, 50, 0}}}},
         {{ExcursionKind::kAboveHighTemperature, 0, 0, 0, 1, 60, 26, 0, 0},
          {ExcursionKind::kAboveHighTemperature, 0, 120, 120, 1, 60, 26, 120, 0}}},
        {"so does a temperature below absolute zero",
         {{kStart, 60, {{26, 50, 0}, {-300, 50, 0}, {26, 50, 0}}}},
         {{ExcursionKind::kAboveHighTemperature, 0, 0, 0, 1, 60, 26, 0, 0},
          {ExcursionKind::kAboveHighTemperature, 0, 120, 120, 1, 60, 26, 120, 0}}},
        {"and the end of a segment, even one followed at once by the next",
         {{kStart, 60, {kIn, {26, 50, 0}}}, {kStart + 120, 60, {{26, 50, 0}}}},
         {{ExcursionKind::kAboveHighTemperature, 0, 60, 60, 1, 60, 26, 60, 0},
          {ExcursionKind::kAboveHighTemperature, 1, 120, 120, 1, 60, 26, 120, 0}}},
        {"both quantities out at once: one of each, temperature first, the lowest humidity its extreme",
         {{kStart, 600, {{26, 40, 0}, {26, 38, kHumidityAlarmFlag}, kIn}}},
         {{ExcursionKind::kAboveHighTemperature, 0, 0, 600, 2, 1200, 26, 0, 0},
          {ExcursionKind::kBelowLowHumidity, 0, 0, 600, 2, 1200, 38, 600, 1}}},
        {"a lone sample whose interval was never measured counts no time",
         {{kStart, 0, {{23, 56, 0}}}},
         {{ExcursionKind::kAboveHighHumidity, 0, 0, 0, 1, 0, 56, 0, 0}}},
        {"at a limit is inside it", {{kStart, 60, {{25, 55, 0}, {21, 45, 0}}}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Excursion> found = Find(c.segments);
        // Must stop here on a mismatch, since the loop below indexes `expected` by the position in
        // `found`; the order of the excursions is thereby checked too.
        ASSERT_EQ(found.size(), c.expected.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(i);
            const Excursion &f = found[i];
            const Expected &e = c.expected[i];
            EXPECT_EQ(f.kind, e.kind);
            EXPECT_EQ(f.segment, e.segment);
            EXPECT_EQ(f.firstTime, kStart + e.first);
            EXPECT_EQ(f.lastTime, kStart + e.last);
            EXPECT_EQ(f.sampleCount, e.samples);
            EXPECT_EQ(f.seconds, e.seconds);
            EXPECT_EQ(f.extreme, e.extreme);
            EXPECT_EQ(f.extremeTime, kStart + e.extremeAt);
            EXPECT_EQ(f.flagged, e.flagged);
        }
    }
}

// The excursions of one kind add up to what the statistics say is out of that limit.
TEST(Excursions, AddUpToTheStatisticsTimeOutOfLimits) {
    const DataFileContent content = ReadDataFile(FixtureFile(TwoDaysOfAColdRoom()));
    const Statistics statistics = FileStatistics(content);
    const std::vector<Excursion> excursions = FindExcursions(content);
    // Keeps the sums below from agreeing merely because nothing was found.
    ASSERT_GT(excursions.size(), 4u);
    const struct {
        ExcursionKind kind;
        std::size_t count;
        int64_t seconds;
    } kinds[] = {
        {ExcursionKind::kAboveHighTemperature, statistics.temperatureLimits.aboveCount,
         statistics.temperatureLimits.aboveSeconds},
        {ExcursionKind::kBelowLowTemperature, statistics.temperatureLimits.belowCount,
         statistics.temperatureLimits.belowSeconds},
        {ExcursionKind::kAboveHighHumidity, statistics.humidityLimits.aboveCount,
         statistics.humidityLimits.aboveSeconds},
        {ExcursionKind::kBelowLowHumidity, statistics.humidityLimits.belowCount,
         statistics.humidityLimits.belowSeconds},
    };
    // A kind with no excursions must have zero count and zero seconds in the statistics as well.
    for (const auto &k : kinds) {
        std::size_t count = 0;
        int64_t seconds = 0;
        for (const Excursion &e : excursions) {
            if (e.kind != k.kind) continue;
            count += e.sampleCount;
            seconds += e.seconds;
        }
        EXPECT_EQ(count, k.count);
        EXPECT_EQ(seconds, k.seconds);
    }
    // Excursions come ordered by segment, then by first time; equal times are allowed, as
    // temperature and humidity can leave their limits at the same sample.
    for (std::size_t i = 1; i < excursions.size(); ++i) {
        EXPECT_GE(excursions[i].segment, excursions[i - 1].segment);
        if (excursions[i].segment == excursions[i - 1].segment) {
            EXPECT_GE(excursions[i].firstTime, excursions[i - 1].firstTime);
        }
    }
}

// A logger set to a high limit below its low one (the report warns of it): a value between them is
// above the high limit once, in one run, as the statistics count it, not a run of its own per sample.
TEST(Excursions, WhereTheLimitsCrossAValueBetweenThemIsAboveTheHighLimitAsTheStatisticsSay) {
    // With high at 21 and low at 25, the two samples of 23 are beyond both limits, while 26 is
    // only above the high one.
    SegmentHeader crossed = FixtureHeader();
    crossed.highTemperatureLimitC = 21;
    crossed.lowTemperatureLimitC = 25;
    const DataFileContent content = ReadDataFile(FixtureFile({{kStart, 60, {kIn, kIn, {26, 50, 0}}}}, crossed));
    const std::vector<Excursion> found = FindExcursions(content);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, ExcursionKind::kAboveHighTemperature);
    EXPECT_EQ(found[0].sampleCount, 3u);
    const Statistics statistics = FileStatistics(content);
    EXPECT_EQ(statistics.temperatureLimits.aboveCount, 3u);
    // Zero although 23 is under the low limit of 25: the high limit takes precedence, so no sample
    // is counted twice.
    EXPECT_EQ(statistics.temperatureLimits.belowCount, 0u);
}

}  // namespace
