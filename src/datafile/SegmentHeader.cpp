// SPDX-License-Identifier: MIT
#include "datafile/SegmentHeader.h"

#include "datafile/ByteOrder.h"

namespace {

enum Offset : std::size_t {
    kDescriptionMarker = 0,
    kDescription = 4,
    kStartTime = 40,
    kInterval = 44,
    kSampleCount = 48,
    kPassThrough1 = 52,
    kPassThrough2 = 56,
    kHighTemperatureLimitC = 60,
    kLowTemperatureLimitC = 64,
    kHighHumidityLimit = 68,
    kLowHumidityLimit = 72,
    kTemperatureUnit = 76,
    kSegmentIndex = 80,
};

}  // namespace

SegmentHeader ReadSegmentHeader(std::span<const uint8_t, kSegmentHeaderSize> bytes) {
    SegmentHeader header;
    for (std::size_t i = 0; i < header.descriptionMarker.size(); ++i)
        header.descriptionMarker[i] = read_u16le(bytes, kDescriptionMarker + 2 * i);
    for (std::size_t i = 0; i < header.description.size(); ++i)
        header.description[i] = read_u16le(bytes, kDescription + 2 * i);
    header.startTime = read_u32le(bytes, kStartTime);
    header.interval = read_i32le(bytes, kInterval);
    header.sampleCount = read_u32le(bytes, kSampleCount);
    header.passThrough1 = read_u32le(bytes, kPassThrough1);
    header.passThrough2 = read_u32le(bytes, kPassThrough2);
    header.highTemperatureLimitC = read_f32le(bytes, kHighTemperatureLimitC);
    header.lowTemperatureLimitC = read_f32le(bytes, kLowTemperatureLimitC);
    header.highHumidityLimit = read_i32le(bytes, kHighHumidityLimit);
    header.lowHumidityLimit = read_i32le(bytes, kLowHumidityLimit);
    header.temperatureUnit = read_i32le(bytes, kTemperatureUnit);
    header.segmentIndex = read_u32le(bytes, kSegmentIndex);
    return header;
}

void WriteSegmentHeader(std::span<uint8_t, kSegmentHeaderSize> bytes, const SegmentHeader &header) {
    for (std::size_t i = 0; i < header.descriptionMarker.size(); ++i)
        write_u16le(bytes, kDescriptionMarker + 2 * i, header.descriptionMarker[i]);
    for (std::size_t i = 0; i < header.description.size(); ++i)
        write_u16le(bytes, kDescription + 2 * i, header.description[i]);
    write_u32le(bytes, kStartTime, header.startTime);
    write_i32le(bytes, kInterval, header.interval);
    write_u32le(bytes, kSampleCount, header.sampleCount);
    write_u32le(bytes, kPassThrough1, header.passThrough1);
    write_u32le(bytes, kPassThrough2, header.passThrough2);
    write_f32le(bytes, kHighTemperatureLimitC, header.highTemperatureLimitC);
    write_f32le(bytes, kLowTemperatureLimitC, header.lowTemperatureLimitC);
    write_i32le(bytes, kHighHumidityLimit, header.highHumidityLimit);
    write_i32le(bytes, kLowHumidityLimit, header.lowHumidityLimit);
    write_i32le(bytes, kTemperatureUnit, header.temperatureUnit);
    write_u32le(bytes, kSegmentIndex, header.segmentIndex);
}
