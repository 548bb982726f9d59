// SPDX-License-Identifier: MIT
#include "cli/Interrupt.h"

#include <csignal>

namespace {
// SIGINT and SIGTERM only set this flag; loops poll it, leaving them time to close the logger.
volatile std::sig_atomic_t interrupted = 0;
void OnInterrupt(int) { interrupted = 1; }
}  // namespace

void CatchInterrupt() {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
}

bool Interrupted() { return interrupted != 0; }
