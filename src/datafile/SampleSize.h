// SPDX-License-Identifier: MIT
// The size of one sample in the data file: the 12 sample bytes of a logger record, copied as they are.
#pragma once

#include <cstddef>

constexpr std::size_t kSampleSize = 12;
