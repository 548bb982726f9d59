// SPDX-License-Identifier: MIT
// When the watch alerts, fed tick by tick: leaving and coming back within the limits with the
// margin that keeps a hovering reading from alerting at every tick, each quantity on its own, Er1,
// and the detached logger; then the facts an alert command gets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cli/AlertEvents.h"
#include "cli/AlertFacts.h"
#include "cli/AlertCommand.h"
#include "device/TemperatureUnit.h"
#include "logger/Description.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const AlertLimits kLimits{10, 30, 20, 80};  // °C and %RH, the demo logger's

struct Tick {
    enum Kind { kReading, kDetached, kAttached } kind;
    float celsius = 20;
    float humidity = 50;
    int64_t ms = 0;  // for kDetached
};
Tick At(float celsius, float humidity = 50) { return {Tick::kReading, celsius, humidity}; }
Tick Gone(int64_t ms) { return {Tick::kDetached, 0, 0, ms}; }
const Tick kBack{Tick::kAttached};

const Alert kOutHigh{AlertEvent::kOutOfLimits, AlertLimit::kHighTemperature};
const Alert kBackHigh{AlertEvent::kBackInLimits, AlertLimit::kHighTemperature};
const Alert kOutLow{AlertEvent::kOutOfLimits, AlertLimit::kLowTemperature};
const Alert kBackLow{AlertEvent::kBackInLimits, AlertLimit::kLowTemperature};
const Alert kOutWet{AlertEvent::kOutOfLimits, AlertLimit::kHighHumidity};
const Alert kBackWet{AlertEvent::kBackInLimits, AlertLimit::kHighHumidity};
const Alert kOutDry{AlertEvent::kOutOfLimits, AlertLimit::kLowHumidity};
const Alert kGone{AlertEvent::kDetached, std::nullopt};
const Alert kReattached{AlertEvent::kReattached, std::nullopt};

TEST(AlertTracker, EachAlertOnceAtTheTickItHappens) {
    const struct {
        const char *name;
        AlertLimits limits;
        std::vector<Tick> ticks;
        std::vector<std::pair<std::size_t, Alert>> expected;  // (tick, alert)
    } cases[] = {
        {"inside, the limits themselves included", kLimits, {At(20), At(30), At(10), At(29.9f, 80), At(10, 20)}, {}},
        {"already out at the start", kLimits, {At(35), At(36)}, {{0, kOutHigh}}},
        {"out, hovering within the margin, back", kLimits,
         {At(20), At(30.1f), At(31), At(29.6f), At(30.2f), At(29.5f), At(29.6f), At(30.1f)},
         {{1, kOutHigh}, {5, kBackHigh}, {7, kOutHigh}}},
        {"the low side", kLimits, {At(9.9f), At(10.4f), At(10.5f)}, {{0, kOutLow}, {2, kBackLow}}},
        {"from above straight to below, then back", kLimits, {At(35), At(5), At(15)},
         {{0, kOutHigh}, {1, kOutLow}, {2, kBackLow}}},
        {"humidity on its own, 1 %RH of margin", kLimits,
         {At(20, 85), At(35, 85), At(35, 79.5f), At(35, 79), At(20, 10)},
         {{0, kOutWet}, {1, kOutHigh}, {3, kBackWet}, {4, kBackHigh}, {4, kOutDry}}},
        {"limits closer than two margins: back at the middle", {10, 10.4f, 0, 100},
         {At(10.5f), At(10.3f), At(10.2f)}, {{0, kOutHigh}, {2, kBackHigh}}},
        {"Er1 and a value below absolute zero change nothing", kLimits,
         {At(35, kNaN), At(kNaN, 50), At(-300), At(20, kNaN)}, {{0, kOutHigh}, {3, kBackHigh}}},
        {"a temperature above the highest the logger shows (Er1) is above the high limit", kLimits,
         {At(20), At(200), At(20), At(5), At(200), At(5)},
         {{1, kOutHigh}, {2, kBackHigh}, {3, kOutLow}, {4, kOutHigh}, {5, kOutLow}}},
        {"detached longer than the time set, then attached", kLimits,
         {Gone(0), Gone(1000), Gone(2000), Gone(2001), Gone(9000), kBack, At(20), Gone(10000)},
         {{3, kGone}, {5, kReattached}}},
        {"detached for less: nothing, and the next detachment counts from its own start", kLimits,
         {Gone(0), Gone(1500), At(20), Gone(10000), Gone(11900), At(20)}, {}},
        {"a reading ends a detachment too; the excursion it left goes on", kLimits,
         {At(35), Gone(0), Gone(2500), At(36), At(20)}, {{0, kOutHigh}, {2, kGone}, {3, kReattached}, {4, kBackHigh}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AlertTracker tracker(2000);
        std::vector<std::pair<std::size_t, Alert>> alerts;
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            const Tick &tick = c.ticks[i];
            const std::vector<Alert> now = tick.kind == Tick::kReading ? tracker.Reading(tick.celsius, tick.humidity, c.limits)
                                           : tick.kind == Tick::kDetached ? tracker.Detached(tick.ms)
                                                                          : tracker.Attached();
            for (const Alert &alert : now) alerts.emplace_back(i, alert);
        }
        ASSERT_EQ(alerts.size(), c.expected.size());
        for (std::size_t k = 0; k < alerts.size(); ++k) {
            EXPECT_EQ(alerts[k].first, c.expected[k].first) << k;
            EXPECT_EQ(alerts[k].second, c.expected[k].second) << k;
        }
    }
}

LoggerConfigRecord Logger(const char *description, int32_t unit, int32_t high, int32_t low) {
    LoggerConfigRecord config{};
    std::copy_n("QM471", 5, config.modelCode);
    StoreDescription(config, QString::fromUtf8(description));
    config.temperatureUnit = unit;
    config.highTemperatureLimit = high;
    config.lowTemperatureLimit = low;
    config.highHumidityLimit = 80;
    config.lowHumidityLimit = 20;
    return config;
}

TEST(AlertFacts, TheVariablesAndTheSentenceOfEachKindOfAlert) {
    const LoggerConfigRecord fahrenheit = Logger("Chambre froide é", kFahrenheitUnit, 46, 35);  // 7.78 °C, 1.67 °C
    const LoggerConfigRecord unnamed = Logger("", kCelsiusUnit, 8, 2);
    const struct {
        AlertFacts facts;
        std::vector<std::string> variables;  // after QM471_EVENT
        const char *sentence;
    } cases[] = {
        {{kOutHigh, fahrenheit, 8.25f, 61.5f, 1797237723, 300},
         {"QM471_LOGGER=Chambre froide é", "QM471_TEMPERATURE_C=8.25", "QM471_HUMIDITY_RH=61.5",
          "QM471_LIMIT=high-temperature 7.7777777", "QM471_TIME=2026-12-14T08:42:03+00:00"},
         "temperature 46.8 °F, above its high limit of 46 °F"},
        {{kBackLow, unnamed, 2.5f, kNaN, 1797237723, 300},
         {"QM471_LOGGER=QM471", "QM471_TEMPERATURE_C=2.5", "QM471_HUMIDITY_RH=", "QM471_LIMIT=low-temperature 2",
          "QM471_TIME=2026-12-14T08:42:03+00:00"},
         "temperature 2.5 °C, back above its low limit of 2 °C"},
        {{kOutDry, unnamed, 20, 12.5f, 1797237723, 300},
         {"QM471_LOGGER=QM471", "QM471_TEMPERATURE_C=20", "QM471_HUMIDITY_RH=12.5", "QM471_LIMIT=low-humidity 20",
          "QM471_TIME=2026-12-14T08:42:03+00:00"},
         "humidity 12.5 %RH, below its low limit of 20 %RH"},
        {{kOutWet, unnamed, 200, 85, 1797237723, 300},
         {"QM471_LOGGER=QM471", "QM471_TEMPERATURE_C=", "QM471_HUMIDITY_RH=85", "QM471_LIMIT=high-humidity 80",
          "QM471_TIME=2026-12-14T08:42:03+00:00"},
         "humidity 85.0 %RH, above its high limit of 80 %RH"},
        {{kGone, std::nullopt, std::nullopt, std::nullopt, 1797237723, 0.5},
         {"QM471_LOGGER=", "QM471_TEMPERATURE_C=", "QM471_HUMIDITY_RH=", "QM471_LIMIT=",
          "QM471_TIME=2026-12-14T08:42:03+00:00"},
         "detached for more than 0.5 s"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sentence);
        std::vector<std::string> expected{std::string("QM471_EVENT=") + AlertEventName(c.facts.alert.event)};
        expected.insert(expected.end(), c.variables.begin(), c.variables.end());
        EXPECT_EQ(AlertVariables(c.facts), expected);
        EXPECT_EQ(AlertSentence(c.facts).toStdString(), c.sentence);
    }
    EXPECT_EQ(AlertLoggerName(fahrenheit), QStringLiteral("QM471 Chambre froide é"));
    EXPECT_EQ(AlertLoggerName(std::nullopt), QStringLiteral("the logger"));
}

TEST(AlertCommandLine, WordsAsQuotedAndTheProgramFoundOnPath) {
    // Double quotes keep a word whole; nothing else is special (no shell reads it).
    const auto words = AlertCommandLine(QStringLiteral(R"(sh -c "echo $QM471_EVENT; x" 'x y' a\b)"));
    ASSERT_TRUE(words);
    EXPECT_TRUE(words->first().startsWith(QLatin1Char('/')) && words->first().endsWith(QLatin1String("/sh")))
        << words->first().toStdString();
    EXPECT_EQ(words->mid(1), (QStringList{QStringLiteral("-c"), QStringLiteral("echo $QM471_EVENT; x"),
                                          QStringLiteral("'x"), QStringLiteral("y'"), QStringLiteral("a\\b")}))
        << words->join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(AlertCommandLine(QStringLiteral("/bin/true --flag"))->first(), QStringLiteral("/bin/true"));
    for (const char *refused : {"", "   ", "no-such-program-qm471", "/no/such/program", "/etc/passwd", "/tmp"})
        EXPECT_FALSE(AlertCommandLine(QString::fromUtf8(refused))) << refused;
}

}  // namespace
