// SPDX-License-Identifier: MIT
// The current readings as the main window shows them, read through one open…close session.
#pragma once

#include <QString>
#include <optional>

#include "device/Device.h"

struct ReadingTexts {
    QString temperature;  // "21.3°C", "70.3°F" or "Er1"
    QString humidity;     // "50.1", "100" or "0", without its unit
    int battery = 0;      // the gauge's position, 0 to 100
};

// Open, read the current values, close; nothing when the open or the read failed. The battery
// gauge starts full and moves as the main window's does from `batteryReference`.
std::optional<ReadingTexts> ReadCurrentTexts(Device &device, const LoggerConfigRecord &config,
                                             float &batteryReference, int &gauge);
std::optional<ReadingTexts> ReadCurrentTexts(Device &device, const LoggerConfigRecord &config);

// The five bytes of the model code, anything unprintable as "?".
QString ModelText(const LoggerConfigRecord &config);
