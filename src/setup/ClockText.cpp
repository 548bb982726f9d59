// SPDX-License-Identifier: MIT
#include "setup/ClockText.h"

#include <ctime>

QString FormatClock(uint32_t clock) {
    const time_t seconds = static_cast<time_t>(uint64_t{clock});
    tzset();  // localtime_r alone keeps the zone it first saw; follow a changed one
    tm local{};
    if (!localtime_r(&seconds, &local)) return {};
    const char *const halfDay = local.tm_hour < 12 ? "A" : "P";
    const int shownHour = local.tm_hour <= 12 ? local.tm_hour : local.tm_hour - 12;
    return QString::asprintf("%02d/%02d/%04d %02d:%02d:%02d%s%s", local.tm_mon + 1, local.tm_mday,
                             local.tm_year + 1900, shownHour, local.tm_min, local.tm_sec, halfDay, "M");
}
