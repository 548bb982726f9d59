// SPDX-License-Identifier: MIT
// How the main window shows a reading: one truncated decimal, never rounded up.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The gauge's reference value at start and after a full reading.
constexpr float kBatteryFullReference = 0.771f;

// The temperatures the main window shows; above, below or NaN it shows "Er1". No reading can lie
// below absolute zero: such a value is a fault of the logger.
constexpr double kHighestShownCelsius = 92.0;
constexpr double kAbsoluteZeroCelsius = -273.15;

struct ShownTemperature {
    QString figure;  // one truncated decimal: "21.3", "-4.0"
    QString unit;    // "°C" or "°F"
};

// The main window's figure for a temperature, in °C when `temperatureUnit` is 1, else in °F;
// nothing where it shows "Er1".
std::optional<ShownTemperature> ShowTemperature(float celsius, int32_t temperatureUnit);

// What the main window shows: the figure and its unit, "21.3°C", or "Er1".
QString FormatTemperature(float celsius, int32_t temperatureUnit);

// Relative humidity without its unit: "100" at or above 100, "0" at or below 0, "Er1" for NaN.
QString FormatHumidity(float humidity);

// The new gauge position for a battery value, or nothing when the gauge stays where it is: the
// gauge only moves down, except back to 100 on a full reading; NaN leaves it. Updates `reference`.
std::optional<int> BatteryGaugeFor(float battery, float &reference);
