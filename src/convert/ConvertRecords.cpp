// SPDX-License-Identifier: MIT
#include "convert/ConvertRecords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "convert/Temperature.h"
#include "datafile/ByteOrder.h"
#include "datafile/RawRecord.h"
#include "datafile/SegmentHeader.h"

namespace {

// The stamp as stored: the logger and this host are both little-endian (LoggerConfig.h checks).
uint32_t StampAt(const uint8_t *raw, std::size_t record) {
    uint32_t stamp;
    std::memcpy(&stamp, raw + record * kRawRecordSize + kTimeStampOffset, sizeof stamp);
    return stamp;
}

// Whether a time step strays more than 1 from the segment's interval, in wrap-around 32-bit
// arithmetic: the difference must be -1, 0 or 1, which unsigned is 2^32 - 1, 0 or 1.
bool IsGap(uint32_t interval, uint32_t step) { return interval - step + 1u > 2u; }

// The first record of every segment, decided before anything is written so the output can be sized
// exactly. A segment ends at a step that strays more than 1 from its interval, the step from its
// first record to its second; that second record always joins it.
std::vector<uint32_t> SegmentStarts(const uint8_t *raw, std::size_t recordCount) {
    std::vector<uint32_t> starts;
    // Every segment but the last holds at least two records.
    starts.reserve((recordCount + 1) / 2);
    const uint8_t *const end = raw + recordCount * kRawRecordSize;
    std::size_t first = 0;
    for (;;) {
        starts.push_back(static_cast<uint32_t>(first));
        if (first + 2 >= recordCount) break;
        uint32_t previous = StampAt(raw, first + 1);
        const uint32_t interval = previous - StampAt(raw, first);
        const uint8_t *record = raw + (first + 2) * kRawRecordSize;
        for (; record != end; record += kRawRecordSize) {
            const uint32_t stamp = StampAt(record, 0);
            if (IsGap(interval, stamp - previous)) break;
            previous = stamp;
        }
        if (record == end) break;
        first = static_cast<std::size_t>(record - raw) / kRawRecordSize;
    }
    return starts;
}

// The header every segment shares; only its four changing fields are patched per segment.
std::array<uint8_t, kSegmentHeaderSize> HeaderTemplate(const LoggerConfigRecord &config) {
    SegmentHeader header;
    header.descriptionMarker = {u' ', u' '};
    std::copy(std::begin(config.description), std::end(config.description), header.description.begin());
    header.passThrough1 = config.passThrough1;
    header.passThrough2 = config.passThrough2;
    header.highTemperatureLimitC = LimitCelsius(config.highTemperatureLimit, config.temperatureUnit);
    header.lowTemperatureLimitC = LimitCelsius(config.lowTemperatureLimit, config.temperatureUnit);
    header.highHumidityLimit = config.highHumidityLimit;
    header.lowHumidityLimit = config.lowHumidityLimit;
    header.temperatureUnit = config.temperatureUnit;
    std::array<uint8_t, kSegmentHeaderSize> bytes;
    WriteSegmentHeader(bytes, header);
    return bytes;
}

}  // namespace

std::vector<uint8_t> ConvertRecords(std::span<const uint8_t> raw, const LoggerConfigRecord &config) {
    const std::size_t recordCount = raw.size() / kRawRecordSize;
    if (recordCount == 0) return {};

    const uint8_t *in = raw.data();
    const std::vector<uint32_t> starts = SegmentStarts(in, recordCount);
    // Reserved, then appended to: every byte is written once, with no zero fill before.
    std::vector<uint8_t> converted;
    converted.reserve(starts.size() * kSegmentHeaderSize + recordCount * kSampleSize);

    std::array<uint8_t, kSegmentHeaderSize> header = HeaderTemplate(config);
    for (std::size_t index = 0; index < starts.size(); ++index) {
        const std::size_t first = starts[index];
        const std::size_t end = index + 1 < starts.size() ? starts[index + 1] : recordCount;
        // A segment opened by the last record has no second stamp to measure from.
        const uint32_t interval = first + 1 < recordCount ? StampAt(in, first + 1) - StampAt(in, first) : 0;
        // The logger reports its size in 32 bits, so counts of records and segments fit in 32 bits.
        write_u32le(header, segment_header::kStartTimeAt, StampAt(in, first));
        write_u32le(header, segment_header::kIntervalAt, interval);
        write_u32le(header, segment_header::kSampleCountAt, static_cast<uint32_t>(end - first));
        write_u32le(header, segment_header::kSegmentIndexAt, static_cast<uint32_t>(index));
        converted.insert(converted.end(), header.begin(), header.end());
        for (const uint8_t *record = in + first * kRawRecordSize; record != in + end * kRawRecordSize;
             record += kRawRecordSize)
            converted.insert(converted.end(), record, record + kSampleSize);
    }
    return converted;
}
