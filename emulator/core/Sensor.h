// SPDX-License-Identifier: MIT
// What the logger's sensor and battery read at a moment.
#pragma once

#include <cstdint>

#include "core/LoggerState.h"

struct Reading {
    float temperature;  // °C
    float humidity;     // %RH
    float battery;      // 0.80 fresh, 0.20 empty
};

// A smooth daily cycle around 21 °C and 50 %RH and a slowly draining battery, unless the tool
// fixed the values.
Reading ReadSensor(const LoggerState &state, int64_t at);
