// SPDX-License-Identifier: MIT
// Process-wide state shared by the three windows, all on the one user-interface thread.
#pragma once

#include <cstdint>

#include "device/LoggerConfig.h"

// The logger's configuration as the program holds it: filled by reads, changed by the setup window.
extern LoggerConfigRecord LoggerConfig;
// The PC's time (seconds since 1970 UTC) when LoggerConfig's clock was last read from the logger or
// written to it: the logger's clock has run on since.
extern int64_t loggerConfigClockAt;

// 1 while the window in front takes a logger as attached.
extern uint8_t loggerConnected;
