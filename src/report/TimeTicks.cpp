// SPDX-License-Identifier: MIT
#include "report/TimeTicks.h"

#include <algorithm>
#include <cmath>

namespace {

// Picks round step lengths for a time axis from one ascending table. RoundTimeRange widens a range
// outward to multiples of a step, while TicksWithin leaves the range alone and finds the multiples
// inside it. Both add utcOffset before dividing and take it off again afterwards, so the multiples
// are round in the clock shown while the results stay in UTC.
constexpr double kMinute = 60;
constexpr double kHour = 60 * kMinute;
constexpr double kDay = 24 * kHour;
constexpr double kSteps[] = {
    1,          2,           5,           10,           15,           30,
    kMinute,    2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute,
    kHour,      2 * kHour,   3 * kHour,   6 * kHour,    12 * kHour,   kDay,
    2 * kDay,   7 * kDay,    14 * kDay,   30 * kDay,    60 * kDay,    90 * kDay,
    180 * kDay, 360 * kDay,  730 * kDay,  1825 * kDay,  3650 * kDay,  9125 * kDay,
};

}  // namespace

TickedRange RoundTimeRange(double first, double last, int utcOffset, int maxIntervals) {
    // Also true for a reversed range, which becomes the minute centred on its first value.
    if (!(last > first)) {
        first -= kMinute / 2;
        last = first + kMinute;
    }
    const double shownFirst = first + utcOffset;
    const double shownLast = last + utcOffset;
    TickedRange best{};
    double bestLength = 0;
    double bestStep = 0;
    for (const double step : kSteps) {
        const double from = std::floor(shownFirst / step);
        // At least one interval, even if rounding in the division brings both ends to the same
        // multiple.
        const double to = std::max(std::ceil(shownLast / step), from + 1);
        if (to - from > std::max(maxIntervals, 1)) continue;
        // The step that leaves the least empty room; a smaller one on a tie, for more ticks.
        const double length = (to - from) * step;
        // With 10:07 to 11:52 and 8 intervals at most, 15 minutes gives 10:00 to 12:00 in 8; 30
        // minutes and 1 hour give the same two hours, so 15 minutes stays.
        if (bestStep > 0 && length >= bestLength) continue;
        best = {from * step - utcOffset, to * step - utcOffset, static_cast<int>(to - from)};
        bestLength = length;
        bestStep = step;
    }
    if (bestStep > 0) return best;
    // Longer than the longest step allows: the range as it is, evenly divided.
    return {first, last, std::max(maxIntervals, 1)};
}

TimeTicks TicksWithin(double first, double last, int utcOffset, int maxTicks) {
    if (!(last >= first)) return {};
    for (const double step : kSteps) {
        const double from = std::ceil((first + utcOffset) / step);
        const double to = std::floor((last + utcOffset) / step);
        const double count = std::max(0.0, to - from + 1);
        // From 0 to 100 with 5 ticks at most, 15 gives 7 and 30 gives 4, so 30 is taken. A count
        // of 0 is accepted too: first then lies outside the range and must not be drawn.
        if (count <= maxTicks) return {from * step - utcOffset, step, static_cast<int>(count)};
    }
    return {};
}
