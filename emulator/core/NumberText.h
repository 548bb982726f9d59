// SPDX-License-Identifier: MIT
// Strict number parsing for the state file and the tool: the whole text must be the number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<uint32_t> ParseUint32(std::string_view text);
std::optional<int32_t> ParseInt32(std::string_view text);
// A finite float; NaN and infinities are refused.
std::optional<float> ParseFiniteFloat(std::string_view text);
