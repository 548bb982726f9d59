// What the chart draws of one quantity in a time window: unbroken runs of points, at most two per
// column (its lowest and highest, in time order), so a full memory gives about as many points as a
// short file, and every peak stays visible.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "DataFileReader.h"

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

// The value a sample shows for the quantity drawn; NaN or infinite values are not drawn.
using SampleValue = std::function<float(const LoggerSample &)>;

// Runs break at every segment boundary and at values that cannot be drawn; two runs are joined only
// when they lie within one pixel column of each other, where no break could be seen. The runs reach
// one sample beyond each edge of the window, so lines leave the plot instead of stopping short.
std::vector<ChartRun> ChartRuns(const DataFileContent &content, const SampleValue &value, const TimeWindow &window);

// One marker per column at most: the samples `outside` picks, where their value can be drawn. Give
// fewer columns than pixels where markers are wider than a pixel: they would cover each other.
std::vector<ChartPoint> ChartMarkers(const DataFileContent &content, const SampleValue &value,
                                     const std::function<bool(const DataSegment &, const LoggerSample &)> &outside,
                                     const TimeWindow &window);

struct SampleAt {
    const DataSegment *segment;
    std::size_t index;  // in the segment
};

// The sample of any segment nearest in time to `time` (seconds since 1970 UTC), for hovering; none
// without samples or when `time` is not a number.
std::optional<SampleAt> NearestSample(const DataFileContent &content, double time);
