// SPDX-License-Identifier: MIT
// Test input: raw 16-byte logger records built from time stamps, with sample bytes that tell each
// record apart, and a little-endian patcher written independently of the code under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline void PutU32(std::vector<uint8_t> &bytes, std::size_t at, uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The 12 sample bytes of record `index`: its number, then a fixed filler.
inline std::vector<uint8_t> SampleOf(std::size_t index) {
    std::vector<uint8_t> sample(12);
    PutU32(sample, 0, static_cast<uint32_t>(index));
    for (std::size_t i = 4; i < 12; ++i) sample[i] = static_cast<uint8_t>(0xC0 + i);
    return sample;
}

// One record per stamp, then `trailing` stray bytes that do not make a whole record.
inline std::vector<uint8_t> RawRecords(const std::vector<uint32_t> &stamps, std::size_t trailing = 0) {
    std::vector<uint8_t> raw;
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        const std::vector<uint8_t> sample = SampleOf(i);
        raw.insert(raw.end(), sample.begin(), sample.end());
        raw.resize(raw.size() + 4);
        PutU32(raw, raw.size() - 4, stamps[i]);
    }
    raw.resize(raw.size() + trailing, 0xEE);
    return raw;
}
