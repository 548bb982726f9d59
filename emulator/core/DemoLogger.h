// SPDX-License-Identifier: MIT
// The logger a new user meets: configured, plugged in, with three days of records.
#pragma once

#include <cstdint>

#include "core/LoggerState.h"

// Turns `state` into the demo logger at emulator time `now`. The emulator's clock and the trace
// switch belong to whoever drives the emulator, so they are kept.
void ResetToDemoLogger(LoggerState &state, int64_t now);
