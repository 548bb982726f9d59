// SPDX-License-Identifier: MIT
// config set: what each KEY=VALUE does to the record, and the words it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <variant>

#include "cli/ConfigEdits.h"
#include "cli/ConfigView.h"

namespace {

// Checks the path from KEY=VALUE words to an edited logger record. ParseConfigEdits turns the
// words and a fixed current time into either edits or a refusal text, ApplyConfigEdits writes the
// edits into a record, and LimitProblem then judges the result. The order matters: temperature
// bounds depend on the unit the record ends up with, so they wait for that last step, whereas
// humidity limits outside 0 to 100 are refused while parsing. Tests that edit a record start from
// Celsius() and get their edits through Parsed().
constexpr int64_t kNow = 1797237723;

// Humidity limits, interval, clock and alarm keep the filler, so a test that relies on one of them
// must set it first. The fill has to come before the three assignments, which it would otherwise
// overwrite.
LoggerConfigRecord Celsius() {
    LoggerConfigRecord config;
    std::memset(&config, 0xA7, sizeof config);  // reserved bytes included: none may change
    config.temperatureUnit = 1;
    config.highTemperatureLimit = 30;
    config.lowTemperatureLimit = -10;
    return config;
}

ConfigEdits Parsed(std::vector<std::string> words) {
    auto parsed = ParseConfigEdits(words, kNow);
    // The text after << is evaluated only when the check fails, so std::get<std::string> is not
    // reached while the variant holds edits, where it would throw.
    EXPECT_TRUE(std::holds_alternative<ConfigEdits>(parsed)) << std::get<std::string>(parsed);
    // The failure above is not fatal: empty edits let the calling test run on to its own checks.
    return std::holds_alternative<ConfigEdits>(parsed) ? std::get<ConfigEdits>(parsed) : ConfigEdits{};
}

TEST(ConfigEdits, EachKeySetsItsFieldAndLeavesEveryOtherByte) {
    LoggerConfigRecord config = Celsius();
    const LoggerConfigRecord before = config;
    ApplyConfigEdits(config, Parsed({"description=Fridge 3", "interval=15min", "high-rh=85", "low-rh=0",
                                     "alarm=off", "clock=2026-12-14T10:00:00+01:00"}));
    // Setting a description also writes the two marker units, which held filler before.
    EXPECT_EQ(config.descriptionMarker[0], u'Y');
    EXPECT_EQ(config.descriptionMarker[1], u'T');
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(config.description), 8), u"Fridge 3");
    EXPECT_EQ(config.description[8], 0);
    EXPECT_EQ(config.intervalSeconds, 900u);
    EXPECT_EQ(config.highHumidityLimit, 85);
    EXPECT_EQ(config.lowHumidityLimit, 0);
    // The stored value is inverted: 1 is off and 0 is on.
    EXPECT_EQ(config.alarmState, 1);
    // 10:00 at +01:00 is 09:00 UTC, which is kNow + 1077 seconds.
    EXPECT_EQ(config.clock, 1797238800u);
    LoggerConfigRecord rest = config;  // put back what was asked for: the rest is as read
    // The copy runs past the 2 marker units into the 18 description units right behind them: 20
    // units of 2 bytes make 40.
    std::memcpy(rest.descriptionMarker, before.descriptionMarker, 40);
    rest.intervalSeconds = before.intervalSeconds;
    rest.highHumidityLimit = before.highHumidityLimit;
    rest.lowHumidityLimit = before.lowHumidityLimit;
    rest.alarmState = before.alarmState;
    rest.clock = before.clock;
    EXPECT_EQ(std::memcmp(&rest, &before, sizeof rest), 0);

    ApplyConfigEdits(config, Parsed({"clock=now", "alarm=ON"}));
    EXPECT_EQ(config.clock, static_cast<uint32_t>(kNow));
    EXPECT_EQ(config.alarmState, 0);
}

// 30 °C becomes 30 * 9 / 5 + 32 = 86 °F and -10 °C becomes 14 °F. Limits given along with the unit
// are stored as written, because they are already in the new unit.
TEST(ConfigEdits, AUnitSwitchConvertsTheLimitsAsTheWindowDoesUnlessTheyAreGiven) {
    const struct {
        const char *name;
        std::vector<std::string> words;
        int32_t unit, high, low;
    } cases[] = {
        {"to °F", {"unit=f"}, 0, 86, 14},
        {"the same unit converts nothing", {"unit=c"}, 1, 30, -10},
        {"limits given in the new unit", {"unit=f", "high-temp=100", "low-temp=-4"}, 0, 100, -4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LoggerConfigRecord config = Celsius();
        ApplyConfigEdits(config, Parsed(c.words));
        EXPECT_EQ(config.temperatureUnit, c.unit);
        EXPECT_EQ(config.highTemperatureLimit, c.high);
        EXPECT_EQ(config.lowTemperatureLimit, c.low);
    }
    LoggerConfigRecord config = Celsius();
    config.temperatureUnit = 0;
    config.highTemperatureLimit = 100;
    ApplyConfigEdits(config, Parsed({"unit=c"}));
    // 100 °F is 37.78 °C and the fraction is dropped. Switching back starts from 37, which gives
    // 98.6 and so 98: a round trip does not restore the limit.
    EXPECT_EQ(config.highTemperatureLimit, 37);
    ApplyConfigEdits(config, Parsed({"unit=f"}));
    EXPECT_EQ(config.highTemperatureLimit, 98);
}

// A record from elsewhere may hold a unit the program never writes: show and set read it alike,
// as °C, so a switch to the unit shown converts nothing and a switch to the other one converts.
TEST(ConfigEdits, AnUnknownUnitValueIsReadAsCelsiusByShowAndSetAlike) {
    LoggerConfigRecord config = Celsius();
    config.temperatureUnit = 2;
    const auto lines = ConfigLines(config);
    // A key that is not listed gives an empty text, so the comparison below fails instead of
    // reading past the end.
    const auto line = [&lines](const char *key) {
        for (const auto &[name, value] : lines)
            if (name == QLatin1String(key)) return value;
        return QString();
    };
    EXPECT_EQ(line("unit"), QStringLiteral("c"));
    EXPECT_EQ(line("high-temp"), QStringLiteral("30 \u00B0C"));
    // unit=c leaves the limits alone but still replaces the stored 2 by 1.
    const struct {
        const char *words;
        int32_t unit, high, low;
    } cases[] = {{"unit=c", 1, 30, -10}, {"unit=f", 0, 86, 14}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words);
        LoggerConfigRecord edited = config;
        ApplyConfigEdits(edited, Parsed({c.words}));
        EXPECT_EQ(edited.temperatureUnit, c.unit);
        EXPECT_EQ(edited.highTemperatureLimit, c.high);
        EXPECT_EQ(edited.lowTemperatureLimit, c.low);
    }
}

// The comma and the space after it are characters 17 and 18, so the trailing space is kept. The
// text then fills the field with no terminator, hence the comparison by length.
TEST(ConfigEdits, ADescriptionLongerThan18CharactersKeepsItsFirst18) {
    LoggerConfigRecord config = Celsius();
    ApplyConfigEdits(config, Parsed({"description=North greenhouse, bench 12"}));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(config.description), 18), u"North greenhouse, ");
}

TEST(ConfigEdits, RefusesBadWordsWithALineSayingWhy) {
    const struct {
        std::vector<std::string> words;
        const char *says;
    } cases[] = {
        {{}, "at least one KEY=VALUE"},
        {{"interval"}, "not KEY=VALUE"},
        {{"colour=red"}, "unknown key colour"},
        {{"interval=15 fortnights"}, "interval=15 fortnights: not an interval from 1 second to 24 hours: seconds (90)"},
        {{"interval=0"}, "not an interval"},
        {{"interval=25hours"}, "not an interval"},
        {{"unit=k"}, "the unit is c or f"},
        {{"alarm=maybe"}, "the alarm is on or off"},
        {{"high-rh=-5"}, "a humidity limit is 0 to 100 %RH"},
        {{"low-rh=101"}, "a humidity limit is 0 to 100 %RH"},
        {{"low-rh=abc"}, "not a whole number"},
        {{"high-temp=12.5"}, "not a whole number"},
        {{"low-temp=99999999999"}, "not a whole number"},
        {{"clock=yesterday"}, "the clock is now or an ISO 8601 time"},
        {{"clock=1900-01-01T00:00:00Z"}, "the clock is now or an ISO 8601 time"},
        {{"unit=c", "unit=f"}, "unit given twice"},
    };
    for (const auto &c : cases) {
        const auto parsed = ParseConfigEdits(c.words, kNow);
        // Fatal on purpose: had the words been accepted, std::get<std::string> below would throw.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.says;
        EXPECT_NE(std::get<std::string>(parsed).find(c.says), std::string::npos) << std::get<std::string>(parsed);
    }
}

// Limits the logger cannot hold are refused once the edits meet the record read from the logger;
// limits the edits leave alone are the setup window's business.
TEST(ConfigEdits, ImpossibleLimitsAreRefusedWhereTheEditsTouchThem) {
    // 92 °C is 197.6 °F and -273 °C is -459.4 °F; without their fractions these give the
    // Fahrenheit bounds 197 and -459. Equal high and low limits are accepted.
    const struct {
        std::vector<std::string> words;
        const char *says;  // nullptr: accepted
    } cases[] = {
        {{"high-rh=80", "low-rh=20"}, nullptr},
        {{"high-rh=20", "low-rh=20"}, nullptr},
        {{"high-rh=10"}, "high-rh=10 is below low-rh=20"},
        {{"low-rh=90"}, "high-rh=85 is below low-rh=90"},
        {{"high-temp=92", "low-temp=-273"}, nullptr},
        {{"high-temp=93"}, "high-temp=93: beyond what the logger shows, -273 to 92 \u00B0C"},
        {{"low-temp=-274"}, "low-temp=-274: beyond what the logger shows, -273 to 92 \u00B0C"},
        {{"unit=f", "high-temp=197", "low-temp=-459"}, nullptr},
        {{"unit=f", "high-temp=198"}, "high-temp=198: beyond what the logger shows, -459 to 197 \u00B0F"},
        {{"high-temp=-20"}, "high-temp=-20 is below low-temp=-10"},
        {{"unit=f", "low-temp=100"}, "high-temp=86 is below low-temp=100"},
        {{"description=Cellar"}, nullptr},  // the record's own limits below are not this edit's
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        LoggerConfigRecord config = Celsius();
        // These replace the filler, so that a case giving one humidity limit has a sensible other
        // one to be compared with, as high-rh=10 has 20.
        config.highHumidityLimit = 85;
        config.lowHumidityLimit = 20;
        const ConfigEdits edits = Parsed(c.words);
        ApplyConfigEdits(config, edits);
        // The record supplies the final unit and limits, the edits tell which limits were touched.
        // With unit=f and low-temp=100 the untouched 30 °C has already become 86, which is why the
        // message names 86.
        const std::optional<std::string> problem = LimitProblem(config, edits);
        // A std::string cannot be built from a null pointer, so accepted cases are compared with
        // nullopt instead.
        if (c.says)
            EXPECT_EQ(problem, std::optional<std::string>(c.says));
        else
            EXPECT_EQ(problem, std::nullopt);
    }
    LoggerConfigRecord upsideDown = Celsius();
    // High -20 now lies below low -10, a state the description edit neither causes nor touches.
    upsideDown.highTemperatureLimit = -20;
    const ConfigEdits description = Parsed({"description=Cellar"});
    EXPECT_EQ(LimitProblem(upsideDown, description), std::nullopt);
}

}  // namespace
