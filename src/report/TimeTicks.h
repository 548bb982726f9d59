// SPDX-License-Identifier: MIT
// Round times for the time axis: its ticks fall on whole minutes, hours or days of the clock shown
// rather than wherever an even division of the file's span happens to land.
#pragma once

struct TickedRange {
    double first;   // seconds since 1970 UTC, on a tick
    double last;    // on a tick
    int intervals;  // between ticks, evenly spaced
};

// The shortest range that holds [first, last] and divides into at most `maxIntervals` steps of a
// round length (1, 2, 5, 10, 15, 30 minutes; 1, 2, 3, 6, 12 hours; 1, 2,
// 7, 14, 30, 60, 90, 180, 360 days; 2, 5, 10, 25 years of 365 days), its ends on multiples of the step in the clock
// shown, which is `utcOffset` seconds ahead of UTC. A span too long for that is given back as it is.
TickedRange RoundTimeRange(double first, double last, int utcOffset, int maxIntervals);
