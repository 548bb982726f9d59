// SPDX-License-Identifier: MIT
// The `status` command's text: the whole logger in readable lines, one "name: value" a line.
#pragma once

#include <string>

#include "core/LoggerState.h"

std::string StatusReport(const LoggerState &state, int64_t now);

// "SECONDS (YYYY-MM-DD HH:MM:SS UTC)"
std::string TimeText(int64_t seconds);
