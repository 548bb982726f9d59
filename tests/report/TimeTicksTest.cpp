// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "report/TimeTicks.h"

namespace {

constexpr double kHour = 3600;
constexpr double kDay = 24 * kHour;
constexpr double kMidnight = 1796947200;  // 2026-12-11 00:00 UTC

TEST(RoundTimeRange, EndsAndTicksFallOnRoundTimesOfTheClockShown) {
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
        {"one instant: one minute",
         kMidnight + 8 * kHour,
         kMidnight + 8 * kHour,
         0,
         {kMidnight + 8 * kHour, kMidnight + 8 * kHour + 60, 1}},
        {"a full memory 5 min apart: every 30 days",
         kMidnight,
         kMidnight + 65535 * 300.0,
         0,
         {kMidnight - 8 * kDay, kMidnight + 232 * kDay, 8}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TickedRange range = RoundTimeRange(c.first, c.last, c.utcOffset, 8);
        EXPECT_EQ(range.first, c.expected.first);
        EXPECT_EQ(range.last, c.expected.last);
        EXPECT_EQ(range.intervals, c.expected.intervals);
    }
}

TEST(RoundTimeRange, ASpanLongerThanTheLongestStepsAllowIsKeptAndEvenlyDivided) {
    const TickedRange range = RoundTimeRange(0, 1e10, 0, 8);
    EXPECT_EQ(range.first, 0);
    EXPECT_EQ(range.last, 1e10);
    EXPECT_EQ(range.intervals, 8);
}

}  // namespace
