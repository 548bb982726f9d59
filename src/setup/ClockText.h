// SPDX-License-Identifier: MIT
// The logger's clock as the setup window shows it.
#pragma once

#include <QString>
#include <cstdint>

// "MM/DD/YYYY hh:mm:ssAM" in the PC's local time. The clock counts seconds since 1970-01-01 UTC as
// an unsigned value, so clocks with the top bit set fall after 2038. Hours run 00..12 before noon
// and 12, 01..11 after: midnight shows as 00AM, noon as 12PM.
QString FormatClock(uint32_t clock);
