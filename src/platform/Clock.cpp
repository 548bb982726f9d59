// SPDX-License-Identifier: MIT
#include "platform/Clock.h"

#include <ctime>

namespace {
// While this holds a value, CurrentTime returns it unchanged; when it is empty, the system clock
// answers.
std::optional<int64_t> fixedTime;
}

int64_t CurrentTime() { return fixedTime ? *fixedTime : static_cast<int64_t>(std::time(nullptr)); }

void SetCurrentTimeForTesting(std::optional<int64_t> fixed) { fixedTime = fixed; }
