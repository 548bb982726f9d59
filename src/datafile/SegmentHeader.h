// SPDX-License-Identifier: MIT
// The 84-byte header that opens each segment of converted data, and its little-endian layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr std::size_t kSegmentHeaderSize = 84;

struct SegmentHeader {
    std::array<uint16_t, 2> descriptionMarker{};  // two spaces in every header written here
    std::array<uint16_t, 18> description{};       // UTF-16 units, no terminator added
    uint32_t startTime = 0;                       // time stamp of the segment's first record
    int32_t interval = 0;                         // second stamp minus first, wrap-around
    uint32_t sampleCount = 0;
    uint32_t passThrough1 = 0;
    uint32_t passThrough2 = 0;
    float highTemperatureLimitC = 0;
    float lowTemperatureLimitC = 0;
    int32_t highHumidityLimit = 0;
    int32_t lowHumidityLimit = 0;
    int32_t temperatureUnit = 0;  // 1 Celsius, 0 Fahrenheit
    uint32_t segmentIndex = 0;    // 0, 1, 2, ... in file order
};

SegmentHeader ReadSegmentHeader(std::span<const uint8_t, kSegmentHeaderSize> bytes);
void WriteSegmentHeader(std::span<uint8_t, kSegmentHeaderSize> bytes, const SegmentHeader &header);
