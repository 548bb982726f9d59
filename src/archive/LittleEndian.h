// SPDX-License-Identifier: MIT
// Numbers as the archive's packed columns keep them: little-endian, whatever the machine's order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Writes and reads a number as sizeof(T) bytes, lowest first, at an address that needs no
// alignment; neither function checks the room, so the caller must provide it.
template <typename T>
void PutLittleEndian(char *at, T value) {
    if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1) {
        std::memcpy(at, &value, sizeof value);
    } else {
        // The bit cast needs equal sizes, so T has 4 or 8 bytes here; 0x01020304 is stored as 04
        // 03 02 01.
        auto bits = std::bit_cast<std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i, bits >>= 8) at[i] = static_cast<char>(bits & 0xff);
    }
}

template <typename T>
T GetLittleEndian(const char *at) {
    if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1) {
        T value;
        std::memcpy(&value, at, sizeof value);
        return value;
    } else {
        std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t> bits = 0;
        for (std::size_t i = sizeof(T); i-- > 0;) bits = (bits << 8) | static_cast<uint8_t>(at[i]);
        return std::bit_cast<T>(bits);
    }
}
