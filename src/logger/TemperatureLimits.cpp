// SPDX-License-Identifier: MIT
#include "logger/TemperatureLimits.h"

#include <algorithm>
#include <limits>

// Worked in 64 bits: a limit typed near the 32-bit ends would overflow the products.

int32_t FahrenheitLimitToCelsius(int32_t fahrenheit) {
    return static_cast<int32_t>((int64_t{fahrenheit} - 32) * 5 / 9);  // always within range
}

int32_t CelsiusLimitToFahrenheit(int32_t celsius) {
    const int64_t fahrenheit = int64_t{celsius} * 9 / 5 + 32;
    return static_cast<int32_t>(std::clamp<int64_t>(fahrenheit, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
