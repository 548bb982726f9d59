// SPDX-License-Identifier: MIT
// A moment as people write it on a command line for --from and --to: an ISO date or date and
// time, in local time unless it carries Z or an offset.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

enum class DayEnd {
    kStart,  // a date alone means its first second (--from)
    kEnd,    // a date alone means its last second, so the whole day is included (--to)
};

// "2026-06-01", "2026-06-01T14:30", "2026-06-01 14:30:15", "2026-06-01T14:30:15+02:00",
// "2026-06-01T12:30Z". Seconds since 1970 UTC; nothing for any other text.
std::optional<int64_t> ParseTimeInput(const QString &text, DayEnd dayEnd);

// What a refusal says: the forms accepted.
QString TimeInputForms();
