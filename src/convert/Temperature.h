// SPDX-License-Identifier: MIT
// Temperature unit conversion for the alarm limits stored in segment headers.
#pragma once

#include <cstdint>

// (x - 32) * 5 / 9 computed in double, returned as the nearest float.
float FahrenheitToCelsius(float fahrenheit);

// A temperature limit of a configuration record (whole degrees in its unit) in °C, as segment
// headers hold it.
float LimitCelsius(int32_t limit, int32_t temperatureUnit);
