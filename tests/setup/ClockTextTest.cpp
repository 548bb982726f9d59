// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "setup/ClockText.h"

namespace {

// Pairs of a clock value and its expected text check FormatClock, first in UTC and then in a zone
// with summer time. Values are unsigned seconds since 1970, and the text follows the TZ variable
// of the process, so the second test must restore it.
struct ClockCase {
    uint32_t clock;
    const char *shown;
};

// The test runs with TZ=UTC.
TEST(FormatClock, ShowsTwelveHourClockWithMidnightAsZero) {
    const ClockCase cases[] = {
        {0, "01/01/1970 00:00:00AM"},
        {1185408005, "07/26/2007 00:00:05AM"},  // just after midnight
        {1185441570, "07/26/2007 09:19:30AM"},
        {1185535199, "07/27/2007 11:19:59AM"},
        {1185537600, "07/27/2007 12:00:00PM"},  // noon
        {1185541200, "07/27/2007 01:00:00PM"},
        {1185494399, "07/26/2007 11:59:59PM"},
        {0x7FFFFFFFu, "01/19/2038 03:14:07AM"},
        {0x80000000u, "01/19/2038 03:14:08AM"},  // top bit set: after 2038, not before 1970
        {0xFFFFFFFFu, "02/07/2106 06:28:15AM"},
    };
    for (const ClockCase &c : cases) EXPECT_EQ(FormatClock(c.clock).toStdString(), c.shown) << c.clock;
}

TEST(FormatClock, ShowsThePcsLocalTime) {
    // Copied into a string, because setenv may invalidate the pointer getenv returned.
    const std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
    // POSIX signs run backwards: CET-1 is an hour ahead of UTC, and summer time adds another. So
    // 12:00 UTC in July shows as 02:00:00PM.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    EXPECT_EQ(FormatClock(0).toStdString(), "01/01/1970 01:00:00AM");
    EXPECT_EQ(FormatClock(1185487199).toStdString(), "07/26/2007 11:59:59PM");  // summer time
    EXPECT_EQ(FormatClock(1185494399).toStdString(), "07/27/2007 01:59:59AM");
    EXPECT_EQ(FormatClock(1185537600).toStdString(), "07/27/2007 02:00:00PM");
    setenv("TZ", saved.c_str(), 1);
    tzset();
}

}  // namespace
