// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "datafile/DataFileFixture.h"
#include "report/ChartRuns.h"

namespace {

// Builds the bytes of a data file and parses them again, so the tests trace what the reader
// delivers, not a structure filled in by hand.
DataFileContent Content(const std::vector<FixtureSegment> &segments) { return ReadDataFile(FixtureFile(segments)); }

// Passes the window's own column count as the mark column count too, and keeps only the
// temperature trace. Tests of humidity, or of marks coarser than the line, call TraceWindow
// directly.
std::vector<ChartRun> Runs(const DataFileContent &content, const TimeWindow &window) {
    return TraceWindow(content, window, window.columns).temperature.runs;
}

std::vector<ChartPoint> Marks(const DataFileContent &content, const TimeWindow &window) {
    return TraceWindow(content, window, window.columns).temperature.marks;
}

TEST(ChartRuns, EachSegmentAndEachStretchBetweenNaNsIsItsOwnRun) {
    const DataFileContent content = Content({
        {1000, 10, {{1, 0, 0}, {2, 0, 0}, {kNaN, 0, 0}, {4, 0, 0}}},
        {2000, 10, {{5, 0, 0}, {6, 0, 0}}},
    });
    // The third sample, at 1020, is NaN, so the runs are 1000 to 1010, then 1030 alone, then the
    // second segment. With 5000 columns over 1010 s a column is about 0.2 s, so no break is too
    // narrow to show.
    const std::vector<ChartRun> runs = Runs(content, {1000, 2010, 5000});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].size(), 2u);
    EXPECT_EQ(runs[1].size(), 1u);
    EXPECT_EQ(runs[1][0].time, 1030);
    EXPECT_EQ(runs[2].front().time, 2000);
    EXPECT_EQ(runs[2].front().value, 5);
}

TEST(ChartRuns, AGapNarrowerThanAPixelColumnIsNotBroken) {
    const DataFileContent content = Content({{0, 10, {{1, 0, 0}, {2, 0, 0}}}, {25, 10, {{3, 0, 0}, {4, 0, 0}}}});
    // 100 s over 2 columns: 50 s a column, the 15 s gap cannot be seen.
    EXPECT_EQ(Runs(content, {0, 100, 2}).size(), 1u);
    // Now a column is 1 s, so the 15 s from the sample at 10 to the one at 25 spans many columns
    // and breaks the line.
    EXPECT_EQ(Runs(content, {0, 100, 100}).size(), 2u);
}

TEST(ChartRuns, AFullMemoryIsCutToAFewPointsPerColumnKeepingEveryPeak) {
    std::vector<LoggerSample> samples(65536, LoggerSample{20, 50, 0});
    samples[12345].temperatureC = 35;  // one spike up, one down
    samples[54321].temperatureC = 5;
    const DataFileContent content = Content({{0, 60, samples}});
    const int columns = 800;
    // The window ends exactly on the last sample. Each of the 800 columns covers about 4915 s, or
    // some 82 samples, so nearly all of them must be dropped.
    const std::vector<ChartRun> runs = Runs(content, {0, 65535.0 * 60, columns});
    ASSERT_EQ(runs.size(), 1u);
    // Allows two points a column, enough for its lowest and highest value, with one column to
    // spare: at most 1602 points for 65536 samples.
    EXPECT_LE(runs[0].size(), 2u * (columns + 1));
    double low = 100, high = -100;
    for (const ChartPoint &point : runs[0]) low = std::min(low, point.value), high = std::max(high, point.value);
    EXPECT_EQ(high, 35);
    EXPECT_EQ(low, 5);
    // Strictly rising times mean that a column's low and high come out in the order they were
    // sampled and that no sample is emitted twice.
    for (std::size_t i = 1; i < runs[0].size(); ++i) ASSERT_LT(runs[0][i - 1].time, runs[0][i].time);
}

TEST(ChartRuns, AZoomedWindowTakesOnlyItsSamplesAndOneBeyondEachEdge) {
    std::vector<LoggerSample> samples;
    for (int k = 0; k < 100; ++k) samples.push_back({static_cast<float>(k), 0, 0});
    // Samples 310 to 390 lie inside, which makes nine. The neighbours at 300 and 400 bring it to
    // eleven and let the line run on to both edges of the plot.
    const std::vector<ChartRun> runs = Runs(Content({{0, 10, samples}}), {305, 395, 1000});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].front().time, 300);
    EXPECT_EQ(runs[0].back().time, 400);
    EXPECT_EQ(runs[0].size(), 11u);
}

// Windows no view should ask for, but a degenerate axis could: they must draw only samples of the
// file, with no undefined conversion on the way (the sanitizer build checks that).
TEST(ChartRuns, AWindowWithEndsThatAreNotNumbersOrAreExtremeDrawsOnlyTheFilesSamples) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // All outside the limits, so all marked.
    const DataFileContent content = Content({{1000, 10, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}});
    // NaN compares false with everything, and converting a huge double to an integer type that
    // cannot hold it is undefined. Near 1000, adding 1e-300 changes nothing, so that window has
    // zero width.
    const TimeWindow windows[] = {
        {kNaN, 1020, 10},    {1000, kNaN, 10},          {-kInf, kInf, 10},  {-kInf, 1020, 10},    {1000, kInf, 10},
        {-1e300, 1e300, 10}, {1000, 1000 + 1e-300, 10}, {1e300, 2e300, 10}, {-2e300, -1e300, 10},
    };
    for (const TimeWindow &window : windows) {
        SCOPED_TRACE(testing::Message() << window.first << " to " << window.last);
        // Marks and runs go into one list because both must hold only real samples. An empty list
        // passes: the test does not demand that such a window draws anything.
        std::vector<ChartPoint> drawn = Marks(content, window);
        for (const ChartRun &run : Runs(content, window))
            drawn.insert(drawn.end(), run.begin(), run.end());
        for (const ChartPoint &point : drawn) {
            EXPECT_TRUE(point.time == 1000 || point.time == 1010 || point.time == 1020) << point.time;
            // Ties each value to its own time: 1000 gives 1, 1010 gives 2 and 1020 gives 3.
            EXPECT_EQ(point.value, (point.time - 990) / 10);
        }
    }
}

TEST(TraceWindow, MarksDrawableSamplesOutsideTheLimitsAtMostOncePerMarkColumn) {
    // Limits 21 to 25 °C and 45 to 55 %RH.
    const DataFileContent content = Content(
        {{0, 10, {{30, 50, 0}, {23, 60, 0}, {kNaN, 40, 0}, {20, kNaN, 0}, {24, 50, 0}, {40, 46, 0}}}});
    // Every sample has its alarm flags at 0, so the marks follow from comparing values with the
    // limits. Temperature is marked at 0, 30 and 50 s, humidity at 10 and 20 s; a NaN in one
    // quantity does not stop the other from being marked.
    const ChartTraces fine = TraceWindow(content, {0, 60, 1000}, 1000);
    ASSERT_EQ(fine.temperature.marks.size(), 3u);
    EXPECT_EQ(fine.temperature.marks[1].time, 30);
    EXPECT_EQ(fine.temperature.marks[2].value, 40);
    ASSERT_EQ(fine.humidity.marks.size(), 2u);
    EXPECT_EQ(fine.humidity.marks[0].time, 10);
    EXPECT_EQ(fine.humidity.marks[1].value, 40);
    // One mark column spans the whole window, so each quantity keeps a single mark, while
    // window.columns stays 1000 for the line.
    const ChartTraces coarse = TraceWindow(content, {0, 60, 1000}, 1);
    EXPECT_EQ(coarse.temperature.marks.size(), 1u);
    EXPECT_EQ(coarse.humidity.marks.size(), 1u);
    EXPECT_EQ(coarse.temperature.runs.size(), fine.temperature.runs.size());  // marks alone are coarser
}

// What is no valid reading (LoggerSample.h) is left out as NaN is: an infinity, a temperature below
// absolute zero.
TEST(TraceWindow, TheRangeOfEachQuantityLeavesOutWhatCannotBeDrawn) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const DataFileContent content =
        Content({{0, 10, {{kInf, 50, 0}, {23, -kInf, 0}, {kNaN, 40, 0}, {-274, 45, 0}}}, {100, 10, {{-3, 70, 0}}}});
    // The quantities are judged separately: the humidity low of 40 comes from a sample whose
    // temperature is NaN, and the temperature high of 23 from one whose humidity is infinite.
    const ChartTraces traces = TraceWindow(content, {0, 100, 10}, 10);
    EXPECT_EQ(traces.temperature.range.low, -3);
    EXPECT_EQ(traces.temperature.range.high, 23);
    EXPECT_EQ(traces.humidity.range.low, 40);
    EXPECT_EQ(traces.humidity.range.high, 70);
    const ChartTraces none = TraceWindow(Content({{0, 10, {{kNaN, kNaN, 0}}}}), {0, 100, 10}, 10);
    // With nothing drawable the range stays inverted, low above high. Code that sizes an axis from
    // it has to check for that first.
    EXPECT_GT(none.temperature.range.low, none.temperature.range.high);
}

TEST(NearestSample, IsTheClosestSampleOfAnySegmentAndNoneForATimeThatIsNotANumber) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const DataFileContent content =
        Content({{1000, 10, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}, {2000, 60, {{4, 0, 0}, {5, 0, 0}}}});
    // The switch between segments lies halfway between 1020 and 2000, at 1510: 1400 is 380 s from
    // the first segment's end, while 1600 is 400 s from the second's start. Times beyond either
    // end, infinite ones included, give the first or last sample.
    const struct {
        double time;
        std::size_t segment, index;
    } cases[] = {
        {-kInf, 0, 0}, {0, 0, 0},    {1004, 0, 0}, {1006, 0, 1},  {1400, 0, 2},
        {1600, 1, 0},  {2029, 1, 0}, {2031, 1, 1}, {1e300, 1, 1}, {kInf, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.time);
        const std::optional<SampleAt> nearest = NearestSample(content, c.time);
        ASSERT_TRUE(nearest);
        // Compares addresses: the result points into the content passed in, so that content must
        // outlive it.
        EXPECT_EQ(nearest->segment, &content.segments[c.segment]);
        EXPECT_EQ(nearest->index, c.index);
    }
    EXPECT_FALSE(NearestSample(content, kNaN));
    EXPECT_FALSE(NearestSample(DataFileContent{}, 1000));
}

}  // namespace
