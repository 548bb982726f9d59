// SPDX-License-Identifier: MIT
// Process-wide state shared by the three windows, all on the one user-interface thread.
#pragma once

#include <cstdint>

#include "device/LoggerConfig.h"

// The logger's configuration as the program holds it: filled by reads, changed by the setup window.
extern LoggerConfigRecord LoggerConfig;

// 1 while the window in front takes a logger as attached.
extern uint8_t loggerConnected;
