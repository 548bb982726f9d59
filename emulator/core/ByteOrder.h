// SPDX-License-Identifier: MIT
// Little-endian stores and loads for the logger's fixed byte layouts.
#pragma once

#include <bit>
#include <cstdint>

// Converts 32-bit values with shifts rather than memory copies, so the host's byte order and the
// alignment of `at` don't matter: 0x11223344 is stored as 44 33 22 11. Floats travel through the
// integer pair as their bit pattern.
inline void StoreU32LE(uint8_t *at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

inline uint32_t LoadU32LE(const uint8_t *at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

inline void StoreF32LE(uint8_t *at, float value) { StoreU32LE(at, std::bit_cast<uint32_t>(value)); }
inline float LoadF32LE(const uint8_t *at) { return std::bit_cast<float>(LoadU32LE(at)); }
