// SPDX-License-Identifier: MIT
#include "cli/Readings.h"

#include "device/LoggerReads.h"
#include "logger/ReadingFormat.h"

std::optional<ReadingTexts> ReadCurrentTexts(Device &device, const LoggerConfigRecord &config,
                                             float &batteryReference, int &gauge) {
    CurrentValues values;
    if (ReadCurrentValues(device, values) != ReadOutcome::Read) return std::nullopt;
    if (const std::optional<int> moved = BatteryGaugeFor(values.battery, batteryReference)) gauge = *moved;
    return ReadingTexts{FormatTemperature(values.celsius, config.temperatureUnit), FormatHumidity(values.humidity),
                        gauge};
}

std::optional<ReadingTexts> ReadCurrentTexts(Device &device, const LoggerConfigRecord &config) {
    float reference = kBatteryFullReference;
    int gauge = 0;
    return ReadCurrentTexts(device, config, reference, gauge);
}

QString ModelText(const LoggerConfigRecord &config) {
    QString text;
    for (char c : config.modelCode) text += (c >= 0x20 && c < 0x7F) ? QLatin1Char(c) : QLatin1Char('?');
    return text;
}
