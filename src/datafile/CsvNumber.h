// SPDX-License-Identifier: MIT
// Numbers in CSV: the shortest text that reads back as the same 32-bit float, with a point
// whatever the locale; nothing for NaN or infinity, which leaves the field empty.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

inline void AppendCsvNumber(std::string &out, float value) {
    if (!std::isfinite(value)) return;
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}
