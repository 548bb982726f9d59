// SPDX-License-Identifier: MIT
// config set interval=...: the forms people write, in English and French, and what is refused.
#include <gtest/gtest.h>

#include "cli/IntervalInput.h"

namespace {

TEST(IntervalInput, TheFormsPeopleWriteInBothLanguages) {
    const struct {
        const char *text;
        std::optional<uint32_t> seconds;
    } cases[] = {
        {"90", 90},
        {"1", 1},
        {"86400", 86400},
        {"1s", 1},
        {"90sec", 90},
        {"45 seconds", 45},
        {"30 secondes", 30},
        {"15m", 900},
        {"10min", 600},
        {"10 MIN", 600},
        {"1 minute", 60},
        {"2h", 7200},
        {"3hours", 10800},
        {"1 hour", 3600},
        {"1heure", 3600},
        {"2 heures", 7200},
        {"1 jour", 86400},
        {"1d", 86400},
        {"1h30m", 5400},
        {"1 heure 30 minutes", 5400},
        {" 2 min 30 s ", 150},
        {"1.5h", 5400},
        {"1,5 heure", 5400},
        {"0.25m", 15},
        {"0", std::nullopt},
        {"0s", std::nullopt},
        {"86401", std::nullopt},
        {"25h", std::nullopt},
        {"1 day 1s", std::nullopt},
        {"0.5s", std::nullopt},  // the logger keeps whole seconds
        {"0.3333333m", std::nullopt},
        {"1234567", std::nullopt},
        {"", std::nullopt},
        {"min", std::nullopt},
        {"15 fortnights", std::nullopt},
        {"15-min", std::nullopt},
        {"-5m", std::nullopt},
        {"1h30", std::nullopt},  // a number needs its unit once there is one
        {"soon", std::nullopt},
    };
    for (const auto &c : cases) EXPECT_EQ(ParseIntervalInput(QString::fromUtf8(c.text)), c.seconds) << c.text;
}

}  // namespace
