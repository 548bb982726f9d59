// SPDX-License-Identifier: MIT
// The °F/°C switch of the two temperature limits: whole degrees, each division truncating toward
// zero, so 100 °F gives 37 °C and back 98 °F.
#pragma once

#include <cstdint>

// (f - 32) * 5 / 9
int32_t FahrenheitLimitToCelsius(int32_t fahrenheit);
// c * 9 / 5 + 32; results beyond the 32-bit range are held at its nearest end.
int32_t CelsiusLimitToFahrenheit(int32_t celsius);
