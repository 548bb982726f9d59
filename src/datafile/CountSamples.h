// SPDX-License-Identifier: MIT
// Walks converted data segment by segment and counts the samples of its whole, in-order segments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct SampleCount {
    std::size_t length = 0;   // bytes from the start that hold whole segments indexed 0, 1, 2, ...
    std::size_t samples = 0;  // samples in those segments
};

// Safe on any bytes. The walk stops before the first segment whose index is out of order and
// before a segment whose header or samples would run past the end of the data; `length` is cut
// there, so only whole segments are ever written or read further.
SampleCount CountSamples(std::span<const uint8_t> converted);
