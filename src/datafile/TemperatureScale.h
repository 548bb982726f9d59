// SPDX-License-Identifier: MIT
// Showing Celsius values in Fahrenheit.
#pragma once

// c × 9 / 5 + 32 in double, returned as the nearest float: the float a reader of the text gets back.
inline float CelsiusToFahrenheit(float celsius) {
    return static_cast<float>(static_cast<double>(celsius) * 9.0 / 5.0 + 32.0);
}

// A temperature difference (a standard deviation, a span) in Fahrenheit degrees.
inline double CelsiusDifferenceToFahrenheit(double celsius) { return celsius * 9.0 / 5.0; }
