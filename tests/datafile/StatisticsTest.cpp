// SPDX-License-Identifier: MIT
// Expected values worked out by hand from the fixture's samples (temperatures 20, 22, 24 | 26, NaN,
// 30 °C; humidities 40, 50, 60 | 70, 35, NaN %RH; limits 21–25 °C and 45–55 %RH; 60 s interval).
#include <gtest/gtest.h>

#include <limits>

#include "datafile/DataFileFixture.h"
#include "datafile/Statistics.h"

namespace {

// Must equal the start of the first segment in TwoSegmentsWithGap, and kSecondStart that of the
// second; the expected times below are built on both.
constexpr int64_t kStart = 1797235200;
constexpr int64_t kSecondStart = kStart + 3600;

TEST(Statistics, WholeFileLeavesNaNOutAndCountsTimeOutsideTheLimits) {
    const Statistics statistics = FileStatistics(ReadDataFile(FixtureFile(TwoSegmentsWithGap())));
    // Counts samples whether or not they have readings, hence 6 here but 5 for each quantity
    // below.
    EXPECT_EQ(statistics.sampleCount, 6u);
    EXPECT_EQ(statistics.firstTime, kStart);
    // The last sample has no humidity reading but still ends the span.
    EXPECT_EQ(statistics.lastTime, kSecondStart + 120);
    EXPECT_EQ(statistics.interval, 60);

    const ValueSummary &t = statistics.temperatureC;
    EXPECT_EQ(t.count, 5u);
    EXPECT_EQ(t.minimum, 20.0f);
    EXPECT_EQ(t.minimumTime, kStart);
    EXPECT_EQ(t.maximum, 30.0f);
    EXPECT_EQ(t.maximumTime, kSecondStart + 120);
    // 20 + 22 + 24 + 26 + 30 is 122, divided by the 5 readings present and not by the 6 samples.
    EXPECT_DOUBLE_EQ(t.mean, 24.4);
    // The squared distances from 24.4 add up to 59.2 and are divided by one less than the count,
    // as for a sample and not a whole population.
    EXPECT_NEAR(t.standardDeviation, 3.847076812334269, 1e-12);  // √(59.2 / 4)

    const ValueSummary &h = statistics.humidity;
    EXPECT_EQ(h.count, 5u);
    EXPECT_EQ(h.minimum, 35.0f);
    // The temperature at this sample is NaN, yet its humidity is the minimum: a missing reading
    // leaves out only its own quantity.
    EXPECT_EQ(h.minimumTime, kSecondStart + 60);
    EXPECT_EQ(h.maximumTime, kSecondStart);
    EXPECT_DOUBLE_EQ(h.mean, 51.0);
    EXPECT_NEAR(h.standardDeviation, 14.317821063276353, 1e-12);  // √(820 / 4)

    // 10000 / −ln(mean of e^(−10000 / (t + 273.15))) − 273.15 over 20, 22, 24, 26, 30.
    ASSERT_TRUE(statistics.meanKineticTemperatureC);
    // Lies above the plain mean of 24.4 because the exponential gives warmer readings more weight.
    EXPECT_NEAR(*statistics.meanKineticTemperatureC, 25.046443099384703, 1e-9);

    EXPECT_EQ(statistics.temperatureLimits.aboveCount, 2u);  // 26, 30
    // Each sample outside a limit stands for one interval, so two samples make 2 × 60 s, wherever
    // in the file they lie.
    EXPECT_EQ(statistics.temperatureLimits.aboveSeconds, 120);
    EXPECT_EQ(statistics.temperatureLimits.belowCount, 1u);  // 20
    EXPECT_EQ(statistics.temperatureLimits.belowSeconds, 60);
    EXPECT_EQ(statistics.humidityLimits.aboveCount, 2u);  // 60, 70
    EXPECT_EQ(statistics.humidityLimits.belowCount, 2u);  // 40, 35
    EXPECT_EQ(statistics.humidityLimits.belowSeconds, 120);
}

TEST(Statistics, OneSegment) {
    // The segment is chosen by its index from 0, so 1 is the later one, with temperatures 26, NaN
    // and 30.
    const Statistics statistics = SegmentStatistics(ReadDataFile(FixtureFile(TwoSegmentsWithGap())), 1);
    EXPECT_EQ(statistics.sampleCount, 3u);
    EXPECT_EQ(statistics.firstTime, kSecondStart);
    EXPECT_EQ(statistics.temperatureC.count, 2u);
    EXPECT_DOUBLE_EQ(statistics.temperatureC.mean, 28.0);
    EXPECT_NEAR(statistics.temperatureC.standardDeviation, 2.8284271247461903, 1e-12);  // √8
    ASSERT_TRUE(statistics.meanKineticTemperatureC);
    EXPECT_NEAR(*statistics.meanKineticTemperatureC, 28.205640095147942, 1e-9);
    // The only reading below 21 °C is the 20 in the first segment, which must not be counted here.
    EXPECT_EQ(statistics.temperatureLimits.belowCount, 0u);
}

TEST(Statistics, IntervalIsNamedOnlyWhenSegmentsAgree) {
    const auto intervalOf = [](std::vector<FixtureSegment> segments) {
        return FileStatistics(ReadDataFile(FixtureFile(segments))).interval;
    };
    EXPECT_EQ(intervalOf({{0, 60, {{1, 1, 0}, {1, 1, 0}}}, {500, 60, {{1, 1, 0}, {1, 1, 0}}}}), 60);
    // Both segments have two samples and so a real interval each; 60 and 30 disagree, and no
    // single value is given.
    EXPECT_EQ(intervalOf({{0, 60, {{1, 1, 0}, {1, 1, 0}}}, {500, 30, {{1, 1, 0}, {1, 1, 0}}}}), std::nullopt);
    // A last lone sample's stored interval says nothing about the rhythm.
    EXPECT_EQ(intervalOf({{0, 60, {{1, 1, 0}, {1, 1, 0}}}, {500, 0, {{1, 1, 0}}}}), 60);
}

// A logger whose clock was set back writes a later segment with earlier times.
TEST(Statistics, TheSpanRunsFromTheEarliestToTheLatestSampleInAnyOrderOfSegments) {
    // The earliest start belongs to the middle segment and the latest sample to the first, so
    // taking the ends of the file in stored order would give both times wrong.
    constexpr int64_t k2023 = 1700000000, k2020 = 1600000000;
    const DataFileContent content =
        ReadDataFile(FixtureFile({{k2023, 60, {{1, 1, 0}, {1, 1, 0}}}, {k2020, 60, {{1, 1, 0}, {1, 1, 0}}},
                                  {k2020 + 600, 60, {{1, 1, 0}}}}));
    const Statistics statistics = FileStatistics(content);
    EXPECT_EQ(statistics.firstTime, k2020);
    EXPECT_EQ(statistics.lastTime, k2023 + 60);
    // SpanOf sees only the segments, not the samples, and must agree with the statistics.
    const TimeSpan span = SpanOf(content.segments);
    EXPECT_EQ(span.firstTime, k2020);
    EXPECT_EQ(span.lastTime, k2023 + 60);
}

// No sensor reads below absolute zero, NaN or infinity: each such value is left out as NaN is, of
// the minimum, the mean, the deviation, the mean kinetic temperature and the limit counts alike.
TEST(Statistics, ImpossibleTemperaturesAreLeftOutLikeNaN) {
    const float kInfinity = std::numeric_limits<float>::infinity();
    // -273.16 lies just below absolute zero at -273.15, so the bound itself is tested and not only
    // values far from it.
    for (const float impossible : {kNaN, kInfinity, -kInfinity, -274.0f, -273.16f}) {
        SCOPED_TRACE(impossible);
        std::vector<LoggerSample> samples(10, {21.0f, 50.0f, 0});
        // Placed among the good readings, not at an end, so figures carried along from sample to
        // sample must survive it.
        samples.insert(samples.begin() + 4, {impossible, 50.0f, 0});
        const Statistics statistics = FileStatistics(ReadDataFile(FixtureFile({{kStart, 60, samples}})));
        EXPECT_EQ(statistics.sampleCount, 11u);
        EXPECT_EQ(statistics.temperatureC.count, 10u);
        EXPECT_EQ(statistics.temperatureC.minimum, 21.0f);
        EXPECT_EQ(statistics.temperatureC.maximum, 21.0f);
        EXPECT_DOUBLE_EQ(statistics.temperatureC.mean, 21.0);
        EXPECT_DOUBLE_EQ(statistics.temperatureC.standardDeviation, 0.0);
        ASSERT_TRUE(statistics.meanKineticTemperatureC);
        EXPECT_NEAR(*statistics.meanKineticTemperatureC, 21.0, 1e-9);
        // 21 °C is exactly the low limit and counts as inside, so anything but 0 here would come
        // from the impossible value.
        EXPECT_EQ(statistics.temperatureLimits.aboveCount + statistics.temperatureLimits.belowCount, 0u);
    }
    // Absolute zero itself is a possible, if unlikely, reading.
    const float zero = static_cast<float>(kAbsoluteZeroC);
    // The bound is inclusive: this one reading is counted, where -273.16 above was not.
    EXPECT_EQ(FileStatistics(ReadDataFile(FixtureFile({{kStart, 60, {{zero, 50, 0}}}}))).temperatureC.count, 1u);
}

TEST(Statistics, OnlyNaNTemperaturesGiveNoTemperatureFiguresAndNoMeanKineticTemperature) {
    const Statistics statistics = FileStatistics(ReadDataFile(FixtureFile({{0, 60, {{kNaN, 50, 0}, {kNaN, 51, 0}}}})));
    EXPECT_EQ(statistics.sampleCount, 2u);
    EXPECT_EQ(statistics.temperatureC.count, 0u);
    EXPECT_EQ(statistics.humidity.count, 2u);
    // With no temperature left to average the result is empty, not 0 or NaN, so it must be tested
    // before it is read.
    EXPECT_FALSE(statistics.meanKineticTemperatureC);
}

}  // namespace
