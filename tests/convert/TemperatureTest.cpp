// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "convert/Temperature.h"

// Compares converted temperatures bit by bit, because == would take -0.0 for +0.0 and a printed
// value could hide a result one float away from the nearest, as for 0 °F, which is -160/9 °C.
TEST(FahrenheitToCelsius, GivesTheNearestFloatOfTheDoubleResult) {
    struct Case {
        float fahrenheit;
        uint32_t celsiusBits;
    };
    const Case cases[] = {
        {212.0f, 0x42C80000},  // 100.0
        {32.0f, 0x00000000},   // +0.0, not -0.0
        {14.0f, 0xC1200000},   // -10.0
        {0.0f, 0xC18E38E4},    // -17.777779, nearest to -160/9
        {100.0f, 0x42171C72},  // 37.777779
    };
    for (const Case &c : cases) {
        EXPECT_EQ(std::bit_cast<uint32_t>(FahrenheitToCelsius(c.fahrenheit)), c.celsiusBits) << c.fahrenheit;
    }
}
