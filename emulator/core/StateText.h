// SPDX-License-Identifier: MIT
// The settings part of the state as a small key=value text, one setting a line, readable by eye.
// The configuration record and the recorded bytes live in their own binary files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/LoggerState.h"

std::string FormatStateText(const LoggerState &state);

// Reads the text into `state` (which keeps its value for keys the text leaves out), and into
// `recordBytes` the length of records.bin the text goes with. Returns an error naming the first bad
// line, or an empty string.
std::string ParseStateText(std::string_view text, LoggerState &state, std::optional<uint64_t> &recordBytes);

// Shortest text that reads back as the same float.
std::string FloatText(float value);
