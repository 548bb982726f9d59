// SPDX-License-Identifier: MIT
// The emulated logger's time: the real time, shifted or stopped by the tool so tests need no sleeps.
#pragma once

#include <cstdint>

#include "core/LoggerState.h"

// Seconds since 1970 as the emulated logger sees them.
int64_t EmulatorNow(const EmulatorClock &clock);

// Moves the emulator's time forward; a stopped clock stays stopped at the later time.
void AdvanceEmulatorTime(EmulatorClock &clock, int64_t seconds);
void FreezeEmulatorTime(EmulatorClock &clock, int64_t at);
// Lets a stopped clock run on from where it stands.
void RunEmulatorTime(EmulatorClock &clock);
