// SPDX-License-Identifier: MIT
// Which unit the temperatureUnit field of a configuration record (and of a segment header, which
// copies it) names. The field is written only as 0 or 1; a record from elsewhere may hold any
// value, and every reader but the two windows' displays that keep their own reading follows this
// one rule: 0 is Fahrenheit, any other value Celsius.
#pragma once

#include <cstdint>

constexpr int32_t kFahrenheitUnit = 0;
constexpr int32_t kCelsiusUnit = 1;

constexpr bool IsFahrenheit(int32_t temperatureUnit) { return temperatureUnit == kFahrenheitUnit; }
