// SPDX-License-Identifier: MIT
// Temperature unit conversion for the alarm limits stored in segment headers.
#pragma once

// (x - 32) * 5 / 9 computed in double, returned as the nearest float.
float FahrenheitToCelsius(float fahrenheit);
