// SPDX-License-Identifier: MIT
#include "cli/Readings.h"

#include "logger/ReadingFormat.h"

std::optional<ReadingTexts> ReadCurrentTexts(Device &device, const LoggerConfigRecord &config,
                                             float &batteryReference, int &gauge) {
    if (device.LoggerOpen() == -1) return std::nullopt;
    float curVal[4] = {};
    const int32_t read = device.LoggerReadCurrent(curVal);
    device.LoggerClose();
    if (read == 0) return std::nullopt;
    if (const std::optional<int> moved = BatteryGaugeFor(curVal[3], batteryReference)) gauge = *moved;
    return ReadingTexts{FormatTemperature(curVal[0], config.temperatureUnit), FormatHumidity(curVal[1]), gauge};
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
