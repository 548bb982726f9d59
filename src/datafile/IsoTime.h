// SPDX-License-Identifier: MIT
// Times as ISO 8601 text with their UTC offset, so that the hour repeated when daylight saving
// ends reads unambiguously.
#pragma once

#include <cstdint>
#include <string>

// "2026-12-14T08:05:00+01:00" in the process's local time zone (TZ), or "2026-12-14T07:05:00Z"
// with `utc`. Seconds since 1970-01-01 UTC. A time beyond the calendar functions' years (a damaged
// file's) is the number of seconds itself, never an empty text.
std::string IsoTime(int64_t secondsSince1970, bool utc);
