// SPDX-License-Identifier: MIT
// The sampling intervals the setup window offers, in the order of its interval list.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::array<uint32_t, 9> intervalTable = {5, 10, 30, 60, 300, 600, 1800, 3600, 7200};

// The list position of an interval, or -1 when the table does not hold it.
constexpr int IntervalIndex(uint32_t seconds) {
    for (std::size_t i = 0; i < intervalTable.size(); ++i)
        if (intervalTable[i] == seconds) return static_cast<int>(i);
    return -1;
}
