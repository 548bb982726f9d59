// SPDX-License-Identifier: MIT
// The 84-byte header that opens each segment of converted data, and its little-endian layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr std::size_t kSegmentHeaderSize = 84;

// Where each field lies in the header's bytes, all little-endian.
namespace segment_header {
constexpr std::size_t kDescriptionMarkerAt = 0;
constexpr std::size_t kDescriptionAt = 4;
constexpr std::size_t kStartTimeAt = 40;
constexpr std::size_t kIntervalAt = 44;
constexpr std::size_t kSampleCountAt = 48;
constexpr std::size_t kPassThrough1At = 52;
constexpr std::size_t kPassThrough2At = 56;
constexpr std::size_t kHighTemperatureLimitCAt = 60;
constexpr std::size_t kLowTemperatureLimitCAt = 64;
constexpr std::size_t kHighHumidityLimitAt = 68;
constexpr std::size_t kLowHumidityLimitAt = 72;
constexpr std::size_t kTemperatureUnitAt = 76;
constexpr std::size_t kSegmentIndexAt = 80;
}  // namespace segment_header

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
