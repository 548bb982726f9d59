// SPDX-License-Identifier: MIT
// The current readings, read through one open…close session, and how the command line writes them.
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

#include "device/Device.h"

struct Reading {
    float celsius = 0;
    float humidity = 0;  // %RH
    int battery = 0;     // the gauge's position, 0 to 100
};

// Open, read the current values, close; nothing when the open or the read failed. The battery
// gauge starts full and moves as the main window's does from `batteryReference`.
std::optional<Reading> ReadCurrent(Device &device, float &batteryReference, int &gauge);
std::optional<Reading> ReadCurrent(Device &device);

// The main window's figures with their units: "21.3 °C" (in the logger's unit) or "Er1"; "50.1 %RH" or "Er1".
QString TemperatureText(float celsius, int32_t temperatureUnit);
QString HumidityText(float humidity);

// "temperature-c" and "humidity-rh" as numbers, the values measured; null where the window shows
// "Er1", with "temperature-error" or "humidity-error" saying why; "battery", the gauge's percent.
QJsonObject ReadingJson(const Reading &reading);

// The five bytes of the model code, anything unprintable as "?".
QString ModelText(const LoggerConfigRecord &config);
