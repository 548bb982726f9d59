// SPDX-License-Identifier: MIT
// A long history's trace taken from its summary against the same trace from every sample: equal
// point for point, and drawn pixel for pixel the same, at every zoom, across segments, gaps, values
// that cannot be drawn and samples outside the limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "datafile/DataFileFixture.h"
#include "report/ChartRuns.h"
#include "report/TraceComparison.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00 UTC

// Three segments: a fortnight of one-minute samples with a daily swing through both limits, values
// on a coarse grid (so extremes tie across stretches, -0 with +0 too), spikes inside stretches and
// readings that cannot be drawn; two hours later a week at five minutes under other limits; 30 s
// after it a day wholly outside the limits.
std::shared_ptr<const DataFileContent> History() {
    std::vector<LoggerSample> fortnight;
    for (int k = 0; k < 14 * 1440; ++k) {
        const double phase = k * 2 * M_PI / 1440;
        const float t = std::round(static_cast<float>(23 + 3 * std::sin(phase) + (k * 7919 % 13) / 13.0f));
        const float h = std::round(static_cast<float>(50 + 8 * std::cos(phase)) / 2) * 2;
        fortnight.push_back({t == 0 ? -0.0f : t, h, 0});
    }
    for (const int k : {100, 5000, 5001, 9999, 16000}) fortnight[k].temperatureC = 40;  // inside stretches
    for (const int k : {7000, 12345}) fortnight[k].humidity = 99;
    fortnight[3000].temperatureC = kNaN;
    fortnight[3001].humidity = kNaN;
    fortnight[8000].temperatureC = -274;  // below absolute zero: no reading
    fortnight[11000].humidity = kInfinity;
    for (int k = 14000; k < 14100; ++k) fortnight[k].temperatureC = (k % 2) ? 0.0f : -0.0f;
    std::vector<LoggerSample> week;
    for (int k = 0; k < 7 * 288; ++k)
        week.push_back({static_cast<float>(10 + k % 17), static_cast<float>(30 + (k * 31) % 41), 0});
    std::vector<LoggerSample> day(1440, LoggerSample{35, 80, 0});
    day[700] = {-5, 10, 0};

    const uint32_t weekStart = kStart + 14 * 86400 + 7200;
    const uint32_t dayStart = weekStart + 7 * 86400 + 30;
    std::vector<uint8_t> file(kDataFileHeader.begin(), kDataFileHeader.end());
    AppendSegment(file, {kStart, 60, fortnight}, 0);
    SegmentHeader otherLimits = FixtureHeader();
    otherLimits.highTemperatureLimitC = 20;
    otherLimits.lowTemperatureLimitC = 12;
    otherLimits.highHumidityLimit = 60;
    otherLimits.lowHumidityLimit = 40;
    AppendSegment(file, {weekStart, 300, week}, 1, otherLimits);
    AppendSegment(file, {dayStart, 60, day}, 2);
    auto content = std::make_shared<const DataFileContent>(ReadDataFile(file));
    EXPECT_EQ(content->segments.size(), 3u);
    return content;
}

// The whole, at an even and an odd width (mark columns then straddle columns) and narrow (many
// stretches a column), and zooms down to a few hours around a spike, an unreadable value, the gap between segments and
// the narrow gap.
const double kEnd = kStart + 22.0 * 86400 + 7200 + 30;
const View kViews[] = {
    {"whole", {kStart - 3600.0, kEnd + 3600, 600}, 300},
    {"whole, odd width", {kStart - 1234.5, kEnd + 777.25, 599}, 299},
    {"whole, narrow", {kStart - 1234.5, kEnd + 777.25, 45}, 22},
    {"a week", {kStart + 2 * 86400.0 + 0.5, kStart + 9 * 86400.0, 500}, 250},
    {"a day across the gap", {kStart + 13.5 * 86400, kStart + 14.5 * 86400 + 7200, 640}, 320},
    {"three hours about a spike", {kStart + 4900 * 60.0 - 17, kStart + 5080 * 60.0 + 3, 600}, 300},
    {"three hours about unreadable values", {kStart + 2950 * 60.0, kStart + 3130 * 60.0, 600}, 300},
    {"an hour across the narrow gap", {kEnd - 86400 - 1800, kEnd - 86400 + 1800, 600}, 300},
    {"past the end", {kEnd + 86400, kEnd + 2 * 86400, 600}, 300},
};

TEST(ChartSummary, TracesEveryViewPointForPointAsEverySampleDoes) {
    const std::shared_ptr<const DataFileContent> content = History();
    // Stretches of one sample, a few, the chart's own, and more than a column holds at some zooms.
    for (const std::size_t stretch : {std::size_t{1}, std::size_t{3}, kChartStretchSamples, std::size_t{1000}}) {
        const ChartSummary summary = SummarizeForChart(content, stretch);
        for (const View &view : kViews) {
            SCOPED_TRACE(testing::Message() << view.name << ", stretches of " << stretch);
            const ChartTraces everySample = TraceWindow(*content, view.window, view.markColumns);
            const ChartTraces summarized = TraceWindow(summary, view.window, view.markColumns);
            {
                SCOPED_TRACE("temperature");
                ExpectSameTrace(summarized.temperature, everySample.temperature);
            }
            SCOPED_TRACE("humidity");
            ExpectSameTrace(summarized.humidity, everySample.humidity);
        }
    }
}

TEST(ChartSummary, DrawsEveryViewPixelForPixelAsEverySampleDoes) {
    const std::shared_ptr<const DataFileContent> content = History();
    const ChartSummary summary = SummarizeForChart(content);
    for (const View &view : kViews) {
        SCOPED_TRACE(view.name);
        const QImage everySample = Drawn(TraceWindow(*content, view.window, view.markColumns), view.window);
        EXPECT_TRUE(Drawn(TraceWindow(summary, view.window, view.markColumns), view.window) == everySample);
    }
    // The comparison sees one sample: a spike more, inside a stretch, changes the whole view's picture.
    auto spiked = std::make_shared<DataFileContent>(*content);
    spiked->samples[6000].temperatureC = 41;
    const View &whole = kViews[0];
    EXPECT_FALSE(Drawn(TraceWindow(SummarizeForChart(spiked), whole.window, whole.markColumns), whole.window) ==
                 Drawn(TraceWindow(summary, whole.window, whole.markColumns), whole.window));
}

}  // namespace
