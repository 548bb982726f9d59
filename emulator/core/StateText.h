// The settings part of the state as a small key=value text, one setting a line, readable by eye.
// The configuration record and the recorded bytes live in their own binary files.
#pragma once

#include <string>
#include <string_view>

#include "LoggerState.h"

std::string FormatStateText(const LoggerState &state);

// Reads the text into `state` (which keeps its value for keys the text leaves out). Returns an
// error naming the first bad line, or an empty string.
std::string ParseStateText(std::string_view text, LoggerState &state);

// Shortest text that reads back as the same float.
std::string FloatText(float value);
