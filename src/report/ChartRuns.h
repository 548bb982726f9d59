// SPDX-License-Identifier: MIT
// What the chart draws of one quantity in a time window: unbroken runs of points, at most two per
// column (its lowest and highest, in time order), so a full memory gives about as many points as a
// short file, and every peak stays visible.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "datafile/DataFileReader.h"

struct ChartPoint {
    double time;  // seconds since 1970 UTC
    double value;
};

using ChartRun = std::vector<ChartPoint>;

struct TimeWindow {
    double first;  // seconds since 1970 UTC
    double last;
    int columns;  // pixel columns the window is drawn across, at least 1
};

// The range of a quantity's drawable values; empty (low > high) when there are none.
struct ValueRange {
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
};

// What the chart draws of one quantity in a window. Values that are NaN or infinite are not drawn.
struct QuantityTrace {
    // Runs break at every segment boundary and at values that cannot be drawn; two runs are joined
    // only when they lie within one pixel column of each other, where no break could be seen. The
    // runs reach one sample beyond each edge of the window, so lines leave the plot instead of
    // stopping short.
    std::vector<ChartRun> runs;
    // Samples outside their segment's limits, one per mark column at most.
    std::vector<ChartPoint> marks;
    ValueRange range;  // of the values the runs were made from
};

struct ChartTraces {
    QuantityTrace temperature;  // in °C, as the file holds it
    QuantityTrace humidity;
};

// Both quantities in one pass over the window's samples, since that pass is what grows with the
// file. `markColumns` may be fewer than the window's columns: marks wider than a pixel would cover
// each other.
ChartTraces TraceWindow(const DataFileContent &content, const TimeWindow &window, int markColumns);

// What a stretch of consecutive samples of one segment holds of one quantity, for the trace: its
// lowest and highest values and where each first occurs, whether all of it can be drawn, and its
// first sample outside the segment's limits. Places are indexes in the segment.
// A segment holds at most 2^32 samples, so its indexes fit 32 bits: a summary's size stays a few
// per cent of its samples'.
struct StretchExtremes {
    float low = 0;
    float high = 0;
    uint32_t lowAt = 0;
    uint32_t highAt = 0;
    std::optional<uint32_t> outsideAt;
    bool drawable = true;
};

// Every stretch of `stretchSamples` samples of each segment of a file or history (counted from the
// segment's first, so its last stretch may be shorter), made once in one pass. A window's trace then
// takes each stretch that lies whole inside a piece of a pixel column from here and reads samples
// only at the pieces' edges: a history of years costs a few stretches per column, and draws exactly
// what drawing from every sample draws.
struct ChartSummary {
    struct Stretch {
        StretchExtremes temperature;
        StretchExtremes humidity;
    };
    std::shared_ptr<const DataFileContent> content;
    std::size_t stretchSamples = 1;
    std::vector<std::vector<Stretch>> segments;  // in the content's segment order
};

// Samples to a stretch for the chart: a column of a long history then holds many whole stretches,
// one of a month's few.
constexpr std::size_t kChartStretchSamples = 64;

ChartSummary SummarizeForChart(std::shared_ptr<const DataFileContent> content,
                               std::size_t stretchSamples = kChartStretchSamples);
// The same traces as TraceWindow of the summary's content, point for point.
ChartTraces TraceWindow(const ChartSummary &summary, const TimeWindow &window, int markColumns);

struct SampleAt {
    const DataSegment *segment;
    std::size_t index;  // in the segment
};

// The sample of any segment nearest in time to `time` (seconds since 1970 UTC), for hovering; none
// without samples or when `time` is not a number.
std::optional<SampleAt> NearestSample(const DataFileContent &content, double time);
