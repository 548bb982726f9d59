// SPDX-License-Identifier: MIT
#include "convert/Temperature.h"

#include "device/TemperatureUnit.h"

float FahrenheitToCelsius(float fahrenheit) {
    return static_cast<float>((static_cast<double>(fahrenheit) - 32.0) * 5.0 / 9.0);
}

float LimitCelsius(int32_t limit, int32_t temperatureUnit) {
    const float value = static_cast<float>(limit);
    // A limit not in Fahrenheit passes through with no arithmetic; 212 in Fahrenheit becomes 180 *
    // 5 / 9 = 100.
    return IsFahrenheit(temperatureUnit) ? FahrenheitToCelsius(value) : value;
}
