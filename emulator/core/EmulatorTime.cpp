// SPDX-License-Identifier: MIT
#include "core/EmulatorTime.h"

#include <chrono>

namespace {

// Gives the frozen moment when one is set, else the system clock plus an offset. Callers pass the
// clock state in and nothing is kept here.
int64_t RealNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int64_t EmulatorNow(const EmulatorClock &clock) {
    return clock.frozenAt ? *clock.frozenAt : RealNow() + clock.offsetSeconds;
}

void AdvanceEmulatorTime(EmulatorClock &clock, int64_t seconds) {
    if (clock.frozenAt) *clock.frozenAt += seconds;
    clock.offsetSeconds += seconds;
}

void FreezeEmulatorTime(EmulatorClock &clock, int64_t at) { clock.frozenAt = at; }

void RunEmulatorTime(EmulatorClock &clock) {
    if (!clock.frozenAt) return;
    // Frozen at 1000 while the real time is 5000 gives an offset of -4000, so time resumes at 1000
    // without a jump.
    clock.offsetSeconds = *clock.frozenAt - RealNow();
    clock.frozenAt.reset();
}
