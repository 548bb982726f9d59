// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "report/TimeTicks.h"

namespace {

// Tables of worked cases for the two functions that place time ticks. RoundTimeRange widens a
// range until both ends are round and returns its ends and the number of intervals; TicksWithin
// leaves the window alone and returns the first tick, the step and the count inside it. Times are
// seconds since 1970 in UTC, and the offset decides which of them are round on the clock shown.
constexpr double kHour = 3600;
constexpr double kDay = 24 * kHour;
constexpr double kMidnight = 1796947200;  // 2026-12-11 00:00 UTC

TEST(RoundTimeRange, EndsAndTicksFallOnRoundTimesOfTheClockShown) {
    // In the first case 08:00 to 08:00 three days later widens to 84 hours, 7 steps of 12; steps
    // of 6 would need 13, over the limit of 8. Long steps count from 1970: midnight here is day
    // 20798, so 30-day steps start at day 20790, 8 days earlier.
    const struct {
        const char *what;
        double first, last;
        int utcOffset;
        TickedRange expected;
    } cases[] = {
        {"three days from 08:00: every 12 h",
         kMidnight + 8 * kHour,
         kMidnight + 3 * kDay + 8 * kHour,
         0,
         {kMidnight, kMidnight + 3.5 * kDay, 7}},
        {"the same an hour ahead of UTC: local midnight",
         kMidnight + 8 * kHour,
         kMidnight + 3 * kDay + 8 * kHour,
         3600,
         {kMidnight - kHour, kMidnight + 3.5 * kDay - kHour, 7}},
        {"100 samples 5 min apart: every 2 h",
         kMidnight + 8 * kHour,
         kMidnight + 8 * kHour + 99 * 300,
         0,
         {kMidnight + 8 * kHour, kMidnight + 18 * kHour, 5}},
        {"one instant: in the middle of a minute, every 10 s",
         kMidnight + 8 * kHour,
         kMidnight + 8 * kHour,
         0,
         {kMidnight + 8 * kHour - 30, kMidnight + 8 * kHour + 30, 6}},
        {"two samples 5 s apart: every second",
         kMidnight + 8 * kHour,
         kMidnight + 8 * kHour + 5,
         0,
         {kMidnight + 8 * kHour, kMidnight + 8 * kHour + 5, 5}},
        {"a full memory 5 min apart: every 30 days",
         kMidnight,
         kMidnight + 65535 * 300.0,
         0,
         {kMidnight - 8 * kDay, kMidnight + 232 * kDay, 8}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TickedRange range = RoundTimeRange(c.first, c.last, c.utcOffset, 8);
        // Exact comparison is fine: whole seconds of this size fit a double without rounding.
        EXPECT_EQ(range.first, c.expected.first);
        EXPECT_EQ(range.last, c.expected.last);
        EXPECT_EQ(range.intervals, c.expected.intervals);
    }
}

// A zoomed window has no round ends: the ticks inside it still fall on round times.
TEST(TicksWithin, TicksInsideAnyWindowFallOnRoundTimesOfTheClockShown) {
    constexpr double k10 = kMidnight + 10 * kHour;
    // The first case has ticks from 10:08 to 10:15, one a minute, 8 in all. With room for 4 the
    // step grows to two minutes: 10:08, 10:10, 10:12, 10:14. A reversed window gives no ticks.
    const struct {
        const char *what;
        double first, last;
        int utcOffset, maxTicks;
        TimeTicks expected;
    } cases[] = {
        {"10:07:18 to 10:15:36, room for 11", k10 + 438, k10 + 936, 0, 11, {k10 + 480, 60, 8}},
        {"the same, room for 4", k10 + 438, k10 + 936, 0, 4, {k10 + 480, 120, 4}},
        {"twelve seconds", k10 + 0.5, k10 + 12.3, 0, 11, {k10 + 2, 2, 6}},
        {"on whole hours of a clock an hour ahead",
         kMidnight + 0.5 * kHour,
         kMidnight + 5.5 * kHour,
         3600,
         6,
         {kMidnight + kHour, kHour, 5}},
        {"ends on ticks are ticks", k10, k10 + 1500, 0, 11, {k10, 300, 6}},
        {"a window the other way round", k10 + 10, k10, 0, 11, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TimeTicks ticks = TicksWithin(c.first, c.last, c.utcOffset, c.maxTicks);
        EXPECT_EQ(ticks.first, c.expected.first);
        EXPECT_EQ(ticks.step, c.expected.step);
        EXPECT_EQ(ticks.count, c.expected.count);
    }
}

TEST(RoundTimeRange, ASpanLongerThanTheLongestStepsAllowIsKeptAndEvenlyDivided) {
    // About 317 years: the ends stay as given, and each of the 8 parts is 1.25e9 s, no round time.
    const TickedRange range = RoundTimeRange(0, 1e10, 0, 8);
    EXPECT_EQ(range.first, 0);
    EXPECT_EQ(range.last, 1e10);
    EXPECT_EQ(range.intervals, 8);
}

}  // namespace
