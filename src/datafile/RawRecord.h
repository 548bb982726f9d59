// SPDX-License-Identifier: MIT
// The 16-byte record the logger delivers: 12 sample bytes, then a little-endian 32-bit time stamp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "datafile/ByteOrder.h"
#include "datafile/SampleSize.h"

constexpr std::size_t kRawRecordSize = 16;
constexpr std::size_t kTimeStampOffset = 12;

// Record `index` of raw data that holds at least index + 1 whole records.
inline std::span<const uint8_t> RecordSampleBytes(std::span<const uint8_t> raw, std::size_t index) {
    return raw.subspan(index * kRawRecordSize, kSampleSize);
}

inline uint32_t RecordTimeStamp(std::span<const uint8_t> raw, std::size_t index) {
    return read_u32le(raw, index * kRawRecordSize + kTimeStampOffset);
}
