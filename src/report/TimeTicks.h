// SPDX-License-Identifier: MIT
// Round times for the time axis: its ticks fall on whole seconds, minutes, hours or days of the
// clock shown rather than wherever an even division of the window happens to land, so a label
// names exactly the time at its tick.
#pragma once

struct TickedRange {
    double first;   // seconds since 1970 UTC, on a tick
    double last;    // on a tick
    int intervals;  // between ticks, evenly spaced
};

// The shortest range that holds [first, last] and divides into at most `maxIntervals` steps of a
// round length (1, 2, 5, 10, 15, 30 seconds; 1, 2, 5, 10, 15, 30 minutes; 1, 2, 3, 6, 12 hours; 1,
// 2, 7, 14, 30, 60, 90, 180, 360 days; 2, 5, 10, 25 years of 365 days), its ends on multiples of the
// step in the clock shown, which is `utcOffset` seconds ahead of UTC. A single instant gets half a
// minute on either side, so it is drawn inside the plot, not on its edge. A span too long for that
// is given back as it is.
TickedRange RoundTimeRange(double first, double last, int utcOffset, int maxIntervals);

struct TimeTicks {
    double first = 0;  // seconds since 1970 UTC
    double step = 0;   // seconds
    int count = 0;
};

// The ticks inside [first, last] on multiples of the smallest round step (the list above) that
// gives at most `maxTicks` of them; none when even the longest step gives more.
TimeTicks TicksWithin(double first, double last, int utcOffset, int maxTicks);
