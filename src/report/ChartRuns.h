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

#include "datafile/AlarmLimits.h"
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
    bool complete = true;  // false when samples the window needs could not be read: then not to be drawn
};

// Both quantities in one pass over the window's samples, since that pass is what grows with the
// file. `markColumns` may be fewer than the window's columns: marks wider than a pixel would cover
// each other.
ChartTraces TraceWindow(const DataFileContent &content, const TimeWindow &window, int markColumns);

// Where the chart reads the samples it draws: a file's or history's content, or a reader that
// holds a history's samples only in part and reads the others as a window needs them.
class ChartSamples {
public:
    virtual ~ChartSamples() = default;
    virtual const std::vector<DataSegment> &Segments() const = 0;
    // Samples [first, end) of all segments' samples (as DataSegment::firstSample counts them), or
    // nullptr when they are not at hand: a reader then notes them, to read together with the others
    // one pass over a window wanted.
    virtual const LoggerSample *Samples(std::size_t first, std::size_t end) const = 0;
    // Reads the samples noted; false when none were, or they could not be read.
    virtual bool ReadNoted() const = 0;
};

// Every sample at hand.
class ContentSamples final : public ChartSamples {
public:
    explicit ContentSamples(std::shared_ptr<const DataFileContent> content) : m_content(std::move(content)) {}
    const std::vector<DataSegment> &Segments() const override { return m_content->segments; }
    const LoggerSample *Samples(std::size_t first, std::size_t) const override {
        return m_content->samples.data() + first;
    }
    bool ReadNoted() const override { return false; }

private:
    std::shared_ptr<const DataFileContent> m_content;
};

// What a stretch of consecutive samples of one segment holds of one quantity, for the trace: its
// lowest and highest values and where each first occurs, whether all of it can be drawn, and
// whether any of it lies outside the segment's limits (known only where all can be drawn; where it
// lies is found again from the samples, for the one stretch a mark needs). Places are indexes in
// the segment. A segment holds at most 2^32 samples, so its indexes fit 32 bits: a summary's size
// stays a few per cent of its samples'.
struct StretchExtremes {
    float low = 0;
    float high = 0;
    uint32_t lowAt = 0;
    uint32_t highAt = 0;
    bool drawable = true;
    bool outside = false;
};

// Stretches of consecutive samples of each segment of a file or history, made once in one pass (or
// kept by the archive beside the samples). A window's trace then takes each stretch that lies whole
// inside a piece of a pixel column from here and reads samples only at the pieces' edges: a
// history of years costs a few stretches per column, and draws exactly what drawing from every
// sample draws. The stretches of a segment lie in order and apart; they need not cover it.
struct ChartSummary {
    struct Stretch {
        uint32_t first = 0;  // indexes in the segment: [first, end)
        uint32_t end = 0;
        StretchExtremes temperature;
        StretchExtremes humidity;
    };
    std::shared_ptr<const ChartSamples> samples;
    std::vector<std::vector<Stretch>> segments;  // in the samples' segment order
};

// Samples to a stretch for the chart: a column of a long history then holds many whole stretches,
// one of a month's few.
constexpr std::size_t kChartStretchSamples = 64;

// Whether a drawable stretch with these extremes holds a value outside `limits`.
bool HoldsOutside(const StretchExtremes &extremes, ValueLimits limits);

// Stretches of `stretchSamples` counted from each segment's first sample (its last may be shorter).
ChartSummary SummarizeForChart(std::shared_ptr<const DataFileContent> content,
                               std::size_t stretchSamples = kChartStretchSamples);
// The same traces as TraceWindow of every sample, point for point. Reads the samples the window
// needs that the summary's reader does not hold, in one go per pass (at most a few passes); where
// they cannot be read, the traces say they are not complete.
ChartTraces TraceWindow(const ChartSummary &summary, const TimeWindow &window, int markColumns);

struct SampleAt {
    const DataSegment *segment;
    std::size_t index;  // in the segment
};

// The sample of any segment nearest in time to `time` (seconds since 1970 UTC), for hovering; none
// without samples or when `time` is not a number.
std::optional<SampleAt> NearestSample(const DataFileContent &content, double time);
