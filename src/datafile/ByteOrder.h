// SPDX-License-Identifier: MIT
// Little-endian reads and writes of fixed layouts inside byte buffers.
// The caller guarantees that the bytes at `at` lie inside the span.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

// Reads and writes integers and floats byte by byte with shifts, so neither the host's byte order
// nor the alignment of `at` matters. The signed and float forms go through the unsigned 32-bit
// ones with std::bit_cast, which keeps the bit pattern unchanged.
inline uint16_t read_u16le(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

inline uint32_t read_u32le(std::span<const uint8_t> bytes, std::size_t at) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

inline int32_t read_i32le(std::span<const uint8_t> bytes, std::size_t at) {
    return std::bit_cast<int32_t>(read_u32le(bytes, at));
}

inline float read_f32le(std::span<const uint8_t> bytes, std::size_t at) {
    return std::bit_cast<float>(read_u32le(bytes, at));
}

inline void write_u16le(std::span<uint8_t> bytes, std::size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void write_u32le(std::span<uint8_t> bytes, std::size_t at, uint32_t value) {
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void write_i32le(std::span<uint8_t> bytes, std::size_t at, int32_t value) {
    write_u32le(bytes, at, std::bit_cast<uint32_t>(value));
}

inline void write_f32le(std::span<uint8_t> bytes, std::size_t at, float value) {
    write_u32le(bytes, at, std::bit_cast<uint32_t>(value));
}
