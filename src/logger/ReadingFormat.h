// SPDX-License-Identifier: MIT
// How the main window shows a reading: one truncated decimal, never rounded up.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The gauge's reference value at start and after a full reading.
constexpr float kBatteryFullReference = 0.771f;

// "Er1" above 92.0 °C, below absolute zero or NaN, whatever the unit; otherwise in °C when
// `temperatureUnit` is 1, else in °F.
QString FormatTemperature(float celsius, int32_t temperatureUnit);

// Relative humidity without its unit: "100" at or above 100, "0" at or below 0, "Er1" for NaN.
QString FormatHumidity(float humidity);

// The new gauge position for a battery value, or nothing when the gauge stays where it is: the
// gauge only moves down, except back to 100 on a full reading; NaN leaves it. Updates `reference`.
std::optional<int> BatteryGaugeFor(float battery, float &reference);
