// SPDX-License-Identifier: MIT
// A segment's alarm limits as its samples are judged against them, and what "outside the limits"
// means: above the high limit or below the low one, a value at a limit being inside. The
// statistics, the excursions and the chart's marks all judge by this, so they never disagree.
#pragma once

#include "datafile/SegmentHeader.h"

struct ValueLimits {
    float low;
    float high;
};

// The header keeps the humidity limits in whole percent; the samples are floats.
inline ValueLimits TemperatureLimitsOf(const SegmentHeader &header) {
    return {header.lowTemperatureLimitC, header.highTemperatureLimitC};
}
inline ValueLimits HumidityLimitsOf(const SegmentHeader &header) {
    return {static_cast<float>(header.lowHumidityLimit), static_cast<float>(header.highHumidityLimit)};
}

enum class LimitSide { kInside, kAbove, kBelow };

// Where limits cross (a high limit below the low one) a value between them is above: it is counted
// once, never as two excursions at a time. A value that is no number is inside.
inline LimitSide SideOf(float value, ValueLimits limits) {
    if (value > limits.high) return LimitSide::kAbove;
    if (value < limits.low) return LimitSide::kBelow;
    return LimitSide::kInside;
}
inline bool IsOutside(float value, ValueLimits limits) { return SideOf(value, limits) != LimitSide::kInside; }
