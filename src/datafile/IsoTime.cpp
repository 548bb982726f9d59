// SPDX-License-Identifier: MIT
#include "datafile/IsoTime.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

std::string IsoTime(int64_t secondsSince1970, bool utc) {
    const std::time_t time = static_cast<std::time_t>(secondsSince1970);
    std::tm fields{};
    // Both calls return null when the year does not fit the calendar fields, and the plain number
    // is returned instead.
    if ((utc ? gmtime_r(&time, &fields) : localtime_r(&time, &fields)) == nullptr)
        return std::to_string(secondsSince1970);
    char text[64];
    // The long long constant widens the sum, so a year near the limit of int cannot overflow.
    const int length = std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d", fields.tm_year + 1900LL,
                                     fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    std::string iso(text, static_cast<std::size_t>(length));
    if (utc) return iso + 'Z';
    // Sign and size are printed separately: -12600 seconds is -210 minutes and gives "-03:30".
    const long offsetMinutes = fields.tm_gmtoff / 60;
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", offsetMinutes < 0 ? '-' : '+', std::labs(offsetMinutes) / 60,
                  std::labs(offsetMinutes) % 60);
    return iso + text;
}
