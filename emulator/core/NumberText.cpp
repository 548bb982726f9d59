// SPDX-License-Identifier: MIT
#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Parses through std::from_chars, which ignores the locale and reports overflow as an error. One
// template serves the integers and the float.
template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // For "12x" the conversion succeeds but stops at the x, so ptr differs from end and the text
    // is refused.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int64_t> ParseInt64(std::string_view text) { return ParseWhole<int64_t>(text); }
std::optional<uint32_t> ParseUint32(std::string_view text) { return ParseWhole<uint32_t>(text); }
std::optional<int32_t> ParseInt32(std::string_view text) { return ParseWhole<int32_t>(text); }

std::optional<float> ParseFiniteFloat(std::string_view text) {
    auto value = ParseWhole<float>(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}
