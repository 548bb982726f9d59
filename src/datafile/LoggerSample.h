// SPDX-License-Identifier: MIT
// The 12 sample bytes as this logger delivers them. The data file copies them unread, so this is
// the one place that knows what they mean; a logger that records differently changes only this.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "datafile/ByteOrder.h"
#include "datafile/SampleSize.h"

constexpr uint32_t kTemperatureAlarmFlag = 1u << 0;
constexpr uint32_t kHumidityAlarmFlag = 1u << 1;

struct LoggerSample {
    float temperatureC = 0;  // float32 at offset 0
    float humidity = 0;      // float32 at offset 4, %RH
    uint32_t flags = 0;      // uint32 at offset 8: the alarm flags above
};

// A reading no sensor takes: NaN, infinite, or a temperature below absolute zero. Every program
// treats such a value as a missing reading (left out of statistics, charts, tables and CSV alike),
// so that one faulty sample never moves a minimum or a mean.
constexpr double kAbsoluteZeroC = -273.15;
inline bool IsValidTemperature(float celsius) { return std::isfinite(celsius) && celsius >= kAbsoluteZeroC; }
inline bool IsValidHumidity(float humidity) { return std::isfinite(humidity); }

// Inline: the reader decodes every sample of a file with it, in a loop the compiler keeps tight,
// and the emulated logger records with it without linking this library.
inline LoggerSample DecodeLoggerSample(std::span<const uint8_t, kSampleSize> bytes) {
    return {read_f32le(bytes, 0), read_f32le(bytes, 4), read_u32le(bytes, 8)};
}
inline void EncodeLoggerSample(std::span<uint8_t, kSampleSize> bytes, const LoggerSample &sample) {
    write_f32le(bytes, 0, sample.temperatureC);
    write_f32le(bytes, 4, sample.humidity);
    write_u32le(bytes, 8, sample.flags);
}
