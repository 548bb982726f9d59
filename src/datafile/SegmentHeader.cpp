// SPDX-License-Identifier: MIT
#include "datafile/SegmentHeader.h"

#include "datafile/ByteOrder.h"

using namespace segment_header;

// Copies the fields as they stand and judges none of them; WalkSegments checks the index and the
// sample count against the file afterwards. The fixed span size guarantees that every offset lies
// inside the bytes.
SegmentHeader ReadSegmentHeader(std::span<const uint8_t, kSegmentHeaderSize> bytes) {
    SegmentHeader header;
    for (std::size_t i = 0; i < header.descriptionMarker.size(); ++i)
        header.descriptionMarker[i] = read_u16le(bytes, kDescriptionMarkerAt + 2 * i);
    // 18 units of two bytes fill offsets 4 to 39, right up to the start time at 40.
    for (std::size_t i = 0; i < header.description.size(); ++i)
        header.description[i] = read_u16le(bytes, kDescriptionAt + 2 * i);
    header.startTime = read_u32le(bytes, kStartTimeAt);
    // Read as signed, so a second time stamp earlier than the first shows as a negative interval.
    header.interval = read_i32le(bytes, kIntervalAt);
    header.sampleCount = read_u32le(bytes, kSampleCountAt);
    header.passThrough1 = read_u32le(bytes, kPassThrough1At);
    header.passThrough2 = read_u32le(bytes, kPassThrough2At);
    header.highTemperatureLimitC = read_f32le(bytes, kHighTemperatureLimitCAt);
    header.lowTemperatureLimitC = read_f32le(bytes, kLowTemperatureLimitCAt);
    header.highHumidityLimit = read_i32le(bytes, kHighHumidityLimitAt);
    header.lowHumidityLimit = read_i32le(bytes, kLowHumidityLimitAt);
    header.temperatureUnit = read_i32le(bytes, kTemperatureUnitAt);
    header.segmentIndex = read_u32le(bytes, kSegmentIndexAt);
    return header;
}

// Uses the same offsets as ReadSegmentHeader, so a layout change must reach both. The fields cover
// all 84 bytes without a gap, so the caller need not clear the buffer first. The segment index and
// sample count are written as given, and WalkSegments stops at a header whose index is out of
// sequence.
void WriteSegmentHeader(std::span<uint8_t, kSegmentHeaderSize> bytes, const SegmentHeader &header) {
    for (std::size_t i = 0; i < header.descriptionMarker.size(); ++i)
        write_u16le(bytes, kDescriptionMarkerAt + 2 * i, header.descriptionMarker[i]);
    for (std::size_t i = 0; i < header.description.size(); ++i)
        write_u16le(bytes, kDescriptionAt + 2 * i, header.description[i]);
    write_u32le(bytes, kStartTimeAt, header.startTime);
    write_i32le(bytes, kIntervalAt, header.interval);
    write_u32le(bytes, kSampleCountAt, header.sampleCount);
    write_u32le(bytes, kPassThrough1At, header.passThrough1);
    write_u32le(bytes, kPassThrough2At, header.passThrough2);
    write_f32le(bytes, kHighTemperatureLimitCAt, header.highTemperatureLimitC);
    write_f32le(bytes, kLowTemperatureLimitCAt, header.lowTemperatureLimitC);
    write_i32le(bytes, kHighHumidityLimitAt, header.highHumidityLimit);
    write_i32le(bytes, kLowHumidityLimitAt, header.lowHumidityLimit);
    write_i32le(bytes, kTemperatureUnitAt, header.temperatureUnit);
    write_u32le(bytes, kSegmentIndexAt, header.segmentIndex);
}
