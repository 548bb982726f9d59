// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <limits>

#include "logger/TemperatureLimits.h"

namespace {

// The ends of the range, where multiplying by 5 or 9 in 32 bits would overflow.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct Conversion {
    int32_t from;
    int32_t to;
};

// For example (100 - 32) * 5 / 9 = 37.8 gives 37, and (0 - 32) * 5 / 9 = -17.8 gives -17, not -18.
TEST(TemperatureLimits, FahrenheitToCelsiusTruncatesTowardZero) {
    const Conversion cases[] = {{100, 37}, {0, -17},  {-40, -40},         {33, 0},
                                {212, 100}, {20, -6}, {32, 0},            {31, 0},
                                {kMax, 1193046452},  {kMin, -1193046488}};
    for (const Conversion &c : cases) EXPECT_EQ(FahrenheitLimitToCelsius(c.from), c.to) << c.from;
}

// The fraction is cut before 32 is added: -1 * 9 / 5 gives -1, hence 31 and not 30. Results beyond
// the range stay at its ends.
TEST(TemperatureLimits, CelsiusToFahrenheitTruncatesTowardZeroAndHoldsTheRange) {
    const Conversion cases[] = {{37, 98},  {-1, 31},  {-17, 2},  {0, 32},
                                {100, 212}, {-40, -40}, {1193046452, 2147483645},
                                {kMax, kMax}, {kMin, kMin}};
    for (const Conversion &c : cases) EXPECT_EQ(CelsiusLimitToFahrenheit(c.from), c.to) << c.from;
}

TEST(TemperatureLimits, RoundTripLosesTheFractions) {
    EXPECT_EQ(CelsiusLimitToFahrenheit(FahrenheitLimitToCelsius(100)), 98);
}

}  // namespace
