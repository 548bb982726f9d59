// SPDX-License-Identifier: MIT
#include "convert/Temperature.h"

// Converts one temperature: 212 gives 180 * 5 / 9 = 100.
float FahrenheitToCelsius(float fahrenheit) {
    return static_cast<float>((static_cast<double>(fahrenheit) - 32.0) * 5.0 / 9.0);
}
