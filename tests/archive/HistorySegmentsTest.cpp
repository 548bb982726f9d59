// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "archive/HistorySegments.h"

namespace {

// The cases feed HistoryContent a run of timed samples, each pointing at the segment header it was
// downloaded under, and check how it cuts the run into segments. Source builds those headers,
// differing just in interval, count and high limit, and kSources keeps them in a fixed array so
// that samples can hold pointers into it. A sample extends the segment before it when it comes one
// interval later and its source agrees on interval and limits; otherwise a new segment starts.
SegmentHeader Source(int32_t interval, uint32_t count, float highLimit = 8) {
    SegmentHeader header;
    header.descriptionMarker = {u' ', u' '};
    header.description = {u'F', u'r', u'i', u'd', u'g', u'e'};
    header.interval = interval;
    header.sampleCount = count;
    header.highTemperatureLimitC = highLimit;
    header.lowTemperatureLimitC = 2;
    header.temperatureUnit = 1;
    return header;
}

// Source headers the cases pick from by index.
const SegmentHeader kSources[] = {
    Source(60, 100),     // 0: a first download's segment
    Source(60, 300),     // 1: the same segment in a later, longer download
    Source(0, 1),        // 2: a lone sample: its interval was never measured
    Source(300, 50),     // 3: the logger set to another interval
    Source(60, 100, 9),  // 4: another high limit
};

struct Expected {
    int64_t start;
    int32_t interval;
    uint32_t count;
};

TEST(HistorySegments, JoinsDownloadsWhereTheLoggerKeptItsPaceAndSettingOnly) {
    struct Case {
        const char *name;
        std::vector<std::pair<int64_t, int>> samples;  // time, source
        std::vector<Expected> segments;
    };
    // In the second case the source of the sample at 0 has interval 0, so the 60 s of the later
    // download fits it and all three join as {0, 60, 3}. In the third, the sample at 120 does come
    // 60 s after the last one, yet its source says 300, so it starts a segment. Two lone samples
    // stay apart with interval 0, because neither source measured a pace.
    const Case cases[] = {
        {"one segment over two downloads", {{0, 0}, {60, 0}, {120, 1}, {180, 1}}, {{0, 60, 4}}},
        {"a lone sample continued by a later download", {{0, 2}, {60, 1}, {120, 1}}, {{0, 60, 3}}},
        {"one old interval on, but at a new interval",
         {{0, 0}, {60, 0}, {120, 3}, {420, 3}},
         {{0, 60, 2}, {120, 300, 2}}},
        {"at the same pace with other limits", {{0, 0}, {60, 0}, {120, 4}, {180, 4}}, {{0, 60, 2}, {120, 60, 2}}},
        {"a gap", {{0, 0}, {60, 0}, {3600, 1}, {3660, 1}}, {{0, 60, 2}, {3600, 60, 2}}},
        {"a step that is not the interval", {{0, 0}, {60, 0}, {121, 1}}, {{0, 60, 2}, {121, 60, 1}}},
        {"two lone samples", {{0, 2}, {60, 2}}, {{0, 0, 1}, {60, 0, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HistorySample> samples;
        // Each temperature is set to the sample's own time, which lets the TimeOf check below
        // compare a computed time with the one that went in. Times this small are exact as floats.
        for (const auto &[time, source] : c.samples)
            samples.push_back({time, {static_cast<float>(time), 50, 0}, &kSources[source]});
        const DataFileContent content = HistoryContent(samples);
        // This has to be an ASSERT: the loop below indexes the segments by the expected count.
        ASSERT_EQ(content.segments.size(), c.segments.size());
        EXPECT_EQ(content.problem, ReadProblem::kNone);
        for (std::size_t i = 0; i < c.segments.size(); ++i) {
            const SegmentHeader &header = content.segments[i].header;
            EXPECT_EQ(header.startTime, c.segments[i].start) << "segment " << i;
            EXPECT_EQ(header.interval, c.segments[i].interval) << "segment " << i;
            EXPECT_EQ(header.sampleCount, c.segments[i].count) << "segment " << i;
            EXPECT_EQ(header.segmentIndex, i);
            EXPECT_EQ(header.highTemperatureLimitC,
                      kSources[c.samples[content.segments[i].firstSample].second].highTemperatureLimitC);
            // Every sample sits at its own time.
            for (std::size_t k = 0; k < header.sampleCount; ++k)
                EXPECT_EQ(content.segments[i].TimeOf(k),
                          content.samples[content.segments[i].firstSample + k].temperatureC);
        }
    }
    EXPECT_EQ(HistoryContent({}).problem, ReadProblem::kNoSamples);
}

}  // namespace
