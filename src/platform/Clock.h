// SPDX-License-Identifier: MIT
// The PC's current time, behind one function so tests can fix it.
#pragma once

#include <cstdint>
#include <optional>

// Seconds since 1970-01-01 00:00:00 UTC.
int64_t CurrentTime();

void SetCurrentTimeForTesting(std::optional<int64_t> fixed);
