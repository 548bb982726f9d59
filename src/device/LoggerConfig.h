// SPDX-License-Identifier: MIT
// The logger's 248-byte configuration record, exchanged byte for byte with the device library.
// The layout is a wire format shared with the emulated logger: every offset is fixed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

static_assert(std::endian::native == std::endian::little,
              "the record is exchanged in the host's byte order and must be little-endian");

struct LoggerConfigRecord {
    uint16_t descriptionMarker[2];  // "Y","T" once this program stored a description
    uint16_t description[18];       // UTF-16, zero units after a shorter text
    uint32_t clock;                 // seconds since 1970-01-01 UTC
    uint8_t reserved2C[8];
    float clearedValue;             // set to 0.0 before every write
    char modelCode[5];              // "QM471" for the supported logger
    uint8_t reserved3D[15];
    uint32_t intervalSeconds;
    int32_t temperatureUnit;        // 1 Celsius, 0 Fahrenheit
    uint8_t reserved54[4];
    uint32_t passThrough1;
    uint32_t passThrough2;
    int32_t highHumidityLimit;
    int32_t lowHumidityLimit;
    int32_t highTemperatureLimit;   // whole degrees in temperatureUnit
    int32_t lowTemperatureLimit;
    uint8_t reserved70[92];
    int32_t alarmState;             // 0 On, 1 Off
    uint8_t reservedD0[40];
};

constexpr std::size_t kLoggerConfigSize = 248;
constexpr int kDescriptionUnits = 18;

static_assert(std::is_standard_layout_v<LoggerConfigRecord>);
static_assert(std::is_trivially_copyable_v<LoggerConfigRecord>);
static_assert(sizeof(LoggerConfigRecord) == kLoggerConfigSize);
static_assert(offsetof(LoggerConfigRecord, descriptionMarker) == 0x00);
static_assert(offsetof(LoggerConfigRecord, description) == 0x04);
static_assert(offsetof(LoggerConfigRecord, clock) == 0x28);
static_assert(offsetof(LoggerConfigRecord, reserved2C) == 0x2C);
static_assert(offsetof(LoggerConfigRecord, clearedValue) == 0x34);
static_assert(offsetof(LoggerConfigRecord, modelCode) == 0x38);
static_assert(offsetof(LoggerConfigRecord, reserved3D) == 0x3D);
static_assert(offsetof(LoggerConfigRecord, intervalSeconds) == 0x4C);
static_assert(offsetof(LoggerConfigRecord, temperatureUnit) == 0x50);
static_assert(offsetof(LoggerConfigRecord, reserved54) == 0x54);
static_assert(offsetof(LoggerConfigRecord, passThrough1) == 0x58);
static_assert(offsetof(LoggerConfigRecord, passThrough2) == 0x5C);
static_assert(offsetof(LoggerConfigRecord, highHumidityLimit) == 0x60);
static_assert(offsetof(LoggerConfigRecord, lowHumidityLimit) == 0x64);
static_assert(offsetof(LoggerConfigRecord, highTemperatureLimit) == 0x68);
static_assert(offsetof(LoggerConfigRecord, lowTemperatureLimit) == 0x6C);
static_assert(offsetof(LoggerConfigRecord, reserved70) == 0x70);
static_assert(offsetof(LoggerConfigRecord, alarmState) == 0xCC);
static_assert(offsetof(LoggerConfigRecord, reservedD0) == 0xD0);
