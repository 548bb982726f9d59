// SPDX-License-Identifier: MIT
// What a quality report states about recorded samples, for a whole file or one segment.
// Values that are not valid readings (LoggerSample.h: NaN, infinite, below absolute zero) are left
// out of everything computed from that value, and not counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "datafile/DataFileReader.h"

// ΔH/R of the mean kinetic temperature, in kelvin: the usual value for pharmaceutical storage.
constexpr double kActivationEnergyOverGasConstant = 10000.0;

struct ValueSummary {
    std::size_t count = 0;  // valid values; the rest is meaningful only when this is not 0
    float minimum = 0;
    int64_t minimumTime = 0;  // the first time the minimum was reached
    float maximum = 0;
    int64_t maximumTime = 0;
    double mean = 0;
    double standardDeviation = 0;  // of the sample (n − 1); 0 for a single value
};

struct LimitSummary {
    std::size_t aboveCount = 0;  // values above the high limit
    int64_t aboveSeconds = 0;    // each such sample counts its segment's interval
    std::size_t belowCount = 0;  // values below the low limit
    int64_t belowSeconds = 0;
};

struct Statistics {
    std::size_t sampleCount = 0;
    int64_t firstTime = 0;  // of the earliest and latest sample, seconds since 1970 UTC
    int64_t lastTime = 0;
    std::optional<int32_t> interval;  // none when segments of several samples differ in interval
    ValueSummary temperatureC;
    ValueSummary humidity;
    std::optional<double> meanKineticTemperatureC;  // none without a valid temperature
    LimitSummary temperatureLimits;                 // against each segment's own limits
    LimitSummary humidityLimits;
};

// When the samples of some segments were taken, without reading the samples.
// A logger whose clock was set back records segments out of time order: the span is the earliest
// and the latest time, whichever segments hold them.
struct TimeSpan {
    int64_t firstTime = 0;  // of the earliest and latest sample, seconds since 1970 UTC; 0 without samples
    int64_t lastTime = 0;
    std::optional<int32_t> interval;  // none when segments of several samples differ in interval
};
TimeSpan SpanOf(std::span<const DataSegment> segments);

Statistics FileStatistics(const DataFileContent &content);
Statistics SegmentStatistics(const DataFileContent &content, std::size_t segment);
