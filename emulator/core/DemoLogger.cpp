// SPDX-License-Identifier: MIT
#include "core/DemoLogger.h"

#include <cstring>

#include "core/ConfigText.h"
#include "core/Recording.h"

namespace {

constexpr uint32_t kDemoInterval = 300;
constexpr int64_t kDemoSpan = 3 * 86400;
constexpr uint32_t kGapSeconds = 2 * 3600;

// Reserved bytes and the values the program only carries get a pattern, so a program that does
// not send them back unchanged shows it.
void FillCarriedBytes(LoggerConfigRecord &config) {
    auto *bytes = reinterpret_cast<uint8_t *>(&config);
    for (std::size_t i = 0; i < sizeof config; ++i) bytes[i] = static_cast<uint8_t>(0xA5 ^ i);
    config.clearedValue = 1.5f;
    config.passThrough1 = 101;
    config.passThrough2 = 202;
}

LoggerConfigRecord DemoConfig(uint32_t clock) {
    LoggerConfigRecord config;
    FillCarriedBytes(config);
    std::memset(&config, 0, offsetof(LoggerConfigRecord, clock));
    SetDescriptionMarker(config, true);
    SetDescriptionText(config, "Demo logger");
    config.clock = clock;
    SetModelText(config, "QM471");
    config.intervalSeconds = kDemoInterval;
    config.temperatureUnit = 1;
    config.highHumidityLimit = 80;
    config.lowHumidityLimit = 20;
    config.highTemperatureLimit = 30;
    config.lowTemperatureLimit = 10;
    config.alarmState = 0;
    return config;
}

// Records every interval over the span ending now, less a two-hour gap in the middle, so a
// download gives two segments.
void RecordDemoDays(LoggerState &state, int64_t now) {
    const uint32_t end = static_cast<uint32_t>(now);
    const uint32_t first = end - static_cast<uint32_t>(kDemoSpan);
    const uint32_t total = static_cast<uint32_t>(kDemoSpan / kDemoInterval) + 1;
    const uint32_t skipped = kGapSeconds / kDemoInterval - 1;
    const uint32_t before = (total - skipped) / 2;

    GenerateRecords(state, total, kDemoInterval, first, now);
    std::vector<uint8_t> bytes = state.records.Bytes();
    const auto gapStart = bytes.begin() + static_cast<std::ptrdiff_t>(before * kRawRecordSize);
    bytes.erase(gapStart, gapStart + static_cast<std::ptrdiff_t>(skipped * kRawRecordSize));
    state.records.Replace(std::move(bytes));
}

}  // namespace

void ResetToDemoLogger(LoggerState &state, int64_t now) {
    LoggerState demo;
    demo.trace = state.trace;
    demo.clock = state.clock;
    demo.config = DemoConfig(static_cast<uint32_t>(now));
    demo.clockSetAt = now;
    demo.batterySince = now;
    RecordDemoDays(demo, now);
    state = std::move(demo);
}
