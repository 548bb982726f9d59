// SPDX-License-Identifier: MIT
// Configurations whose every converted field is recognisable, and whose fields that must not reach
// the data file (clock, interval, model, alarm) are set too.
#pragma once

#include <algorithm>
#include <cstdint>

#include "device/LoggerConfig.h"

inline LoggerConfigRecord FahrenheitConfig() {
    LoggerConfigRecord config{};
    config.descriptionMarker[0] = u'Y';
    config.descriptionMarker[1] = u'T';
    // A short text, then units left behind after its terminator: all 18 are copied.
    const uint16_t description[18] = {u'C', u'e', u'l', u'l', u'a', u'r', 0x20AC, 0x00E9, 0,
                                      u'x', u'y', 0,    0,    0,    0,    0,    0,    0xBEEF};
    std::copy(std::begin(description), std::end(description), config.description);
    config.clock = 0x12345678;
    std::copy_n("QM471", 5, config.modelCode);
    config.intervalSeconds = 600;
    config.temperatureUnit = 0;
    config.passThrough1 = 0x11223344;
    config.passThrough2 = 0xA5B6C7D8;
    config.highHumidityLimit = 90;
    config.lowHumidityLimit = 20;
    config.highTemperatureLimit = 212;
    config.lowTemperatureLimit = 14;
    config.alarmState = 1;
    return config;
}

inline LoggerConfigRecord CelsiusConfig() {
    LoggerConfigRecord config = FahrenheitConfig();
    std::fill(std::begin(config.descriptionMarker), std::end(config.descriptionMarker), uint16_t{0});
    const char16_t text[] = u"Greenhouse north 2";  // exactly 18 units
    std::copy_n(text, 18, config.description);
    config.temperatureUnit = 1;
    config.passThrough1 = 0;
    config.passThrough2 = 0xFFFFFFFF;
    config.highHumidityLimit = 75;
    config.lowHumidityLimit = -5;
    config.highTemperatureLimit = 50;
    config.lowTemperatureLimit = -10;
    return config;
}
