// SPDX-License-Identifier: MIT
// The call log the library keeps while tracing is on.
#pragma once

#include <cstdint>
#include <string>

std::string TraceResult(int32_t result);
std::string TraceResult(uint16_t result);
std::string TraceResult(char result);

// "<emulator time> <operation>(<arguments>) -> <result>", marked when the operation needs an
// open logger and came while none was open.
std::string TraceLine(int64_t now, const char *operation, const std::string &arguments, const std::string &result,
                      bool refusedUnopened);

void AppendTraceLine(const std::string &folder, const std::string &line);
