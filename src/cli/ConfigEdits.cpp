// SPDX-License-Identifier: MIT
#include "cli/ConfigEdits.h"

#include <QDateTime>
#include <charconv>
#include <cmath>
#include <limits>

#include "cli/ConfigView.h"
#include "cli/IntervalInput.h"
#include "cli/UnitText.h"
#include "device/TemperatureUnit.h"
#include "logger/Description.h"
#include "platform/TerminalText.h"
#include "logger/ReadingFormat.h"
#include "logger/TemperatureLimits.h"

namespace {

// Turns KEY=VALUE words into optional edits, puts them into a record read from the logger, checks
// its limits and lists what changed. The calls go in that order: ParseConfigEdits judges the words
// without knowing the logger's settings, ApplyConfigEdits merges them, and LimitProblem judges the
// merged record, because one limit of a pair may come from the logger. An edit without a value
// leaves its field alone. Numbers go through StrictInteger, which takes a text only as a whole:
// "+5" gives 5, while "5x", "5.0" and an empty text give nothing.
std::optional<int32_t> StrictInteger(const std::string &text) {
    int32_t value = 0;
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over first.
    const char *begin = text.data() + (text.starts_with('+') ? 1 : 0);
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(begin, end, value);
    // A number too large for int32_t sets error; a stop short of the end means trailing text, as
    // in 12x.
    if (begin == end || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::optional<uint32_t> ClockValue(const std::string &text, int64_t now) {
    int64_t seconds = now;
    if (text != "now") {
        // An offset in the text is honoured: 09:30:00+01:00 is 08:30 UTC. Without one, Qt takes
        // the time as local.
        const QDateTime time = QDateTime::fromString(QString::fromStdString(text), Qt::ISODate);
        if (!time.isValid()) return std::nullopt;
        seconds = time.toSecsSinceEpoch();
    }
    // The record keeps unsigned 32-bit seconds, so a time before 1970 or after early 2106 is
    // refused here; the cast below would wrap it.
    if (seconds < 0 || seconds > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    return static_cast<uint32_t>(seconds);
}

// Gives the position of the matching word, which callers store as the field's value; case does not
// matter.
std::optional<int32_t> Choice(const std::string &text, const char *first, const char *second) {
    const QString lower = QString::fromStdString(text).toLower();
    if (lower == QLatin1String(first)) return 0;
    if (lower == QLatin1String(second)) return 1;
    return std::nullopt;
}

}  // namespace

std::variant<ConfigEdits, std::string> ParseConfigEdits(const std::vector<std::string> &words, int64_t now) {
    if (words.empty()) return std::string("config set needs at least one KEY=VALUE");
    ConfigEdits edits;
    std::vector<std::string> seen;
    for (const std::string &word : words) {
        // The first equals sign splits the word, so description=a=b sets "a=b". An empty key
        // passes here and ends as an unknown one.
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos) return "not KEY=VALUE: " + word;
        const std::string key = word.substr(0, equals);
        const std::string value = word.substr(equals + 1);
        // A repeated key is refused even with the same value, so the order of the words cannot
        // decide which one wins.
        for (const std::string &earlier : seen)
            if (earlier == key) return key + " given twice";
        seen.push_back(key);

        const auto bad = [&](const std::string &expected) { return key + "=" + value + ": " + expected; };
        if (key == "description") {
            // description= is an edit with an empty text, which differs from no edit at all.
            edits.description = QString::fromStdString(value);
        } else if (key == "interval") {
            edits.interval = ParseIntervalInput(QString::fromStdString(value));
            if (!edits.interval) return bad("not " + IntervalInputForms().toStdString());
        } else if (key == "unit") {
            // f comes first because Choice gives 0 for it, the record's value for Fahrenheit; c
            // gives 1.
            const std::optional<int32_t> choice = Choice(value, "f", "c");
            if (!choice) return bad("the unit is c or f");
            edits.unit = *choice;
        } else if (key == "alarm") {
            edits.alarm = Choice(value, "on", "off");
            if (!edits.alarm) return bad("the alarm is on or off");
        } else if (key == "clock") {
            edits.clock = ClockValue(value, now);
            if (!edits.clock) return bad("the clock is now or an ISO 8601 time such as 2026-12-14T09:30:00+01:00");
        } else if (key == "high-rh" || key == "low-rh" || key == "high-temp" || key == "low-temp") {
            const std::optional<int32_t> number = StrictInteger(value);
            if (!number) return bad("not a whole number");
            // Humidity has one fixed range and can be judged here. A temperature's range depends
            // on the unit, which a later word or the logger may give, so LimitProblem judges it.
            if (key.ends_with("-rh") && (*number < 0 || *number > 100)) return bad("a humidity limit is 0 to 100 %RH");
            (key == "high-rh"     ? edits.highHumidity
             : key == "low-rh"    ? edits.lowHumidity
             : key == "high-temp" ? edits.highTemperature
                                  : edits.lowTemperature) = number;
        } else {
            return "unknown key " + key +
                   " (description, interval, unit, high-rh, low-rh, high-temp, low-temp, alarm, clock)";
        }
    }
    return edits;
}

void ApplyConfigEdits(LoggerConfigRecord &config, const ConfigEdits &edits) {
    if (edits.description) StoreDescription(config, *edits.description);
    if (edits.clock) config.clock = *edits.clock;
    if (edits.interval) config.intervalSeconds = *edits.interval;
    if (edits.unit) {
        // Taken before the unit is overwritten. Limits are converted only on a real switch: unit=c
        // on a logger already in Celsius must leave them as they are.
        const bool wasFahrenheit = IsFahrenheit(config.temperatureUnit);
        if (*edits.unit == 1 && wasFahrenheit) {
            config.highTemperatureLimit = FahrenheitLimitToCelsius(config.highTemperatureLimit);
            config.lowTemperatureLimit = FahrenheitLimitToCelsius(config.lowTemperatureLimit);
        } else if (*edits.unit == 0 && !wasFahrenheit) {
            config.highTemperatureLimit = CelsiusLimitToFahrenheit(config.highTemperatureLimit);
            config.lowTemperatureLimit = CelsiusLimitToFahrenheit(config.lowTemperatureLimit);
        }
        config.temperatureUnit = *edits.unit;
    }
    if (edits.highHumidity) config.highHumidityLimit = *edits.highHumidity;
    if (edits.lowHumidity) config.lowHumidityLimit = *edits.lowHumidity;
    // Has to follow the unit switch. With unit=f high-temp=90 on a Celsius logger, 90 is already
    // in °F and replaces the converted limit; stored earlier, it would be converted itself.
    if (edits.highTemperature) config.highTemperatureLimit = *edits.highTemperature;
    if (edits.lowTemperature) config.lowTemperatureLimit = *edits.lowTemperature;
    if (edits.alarm) config.alarmState = *edits.alarm;
}

std::optional<std::string> LimitProblem(const LoggerConfigRecord &config, const ConfigEdits &edits) {
    // Equal limits pass; only a high one below the low one is refused.
    if ((edits.highHumidity || edits.lowHumidity) && config.highHumidityLimit < config.lowHumidityLimit)
        return "high-rh=" + std::to_string(config.highHumidityLimit) +
               " is below low-rh=" + std::to_string(config.lowHumidityLimit);
    if (!edits.highTemperature && !edits.lowTemperature && !edits.unit) return std::nullopt;
    // The whole degrees of the unit set that lie within what the logger shows.
    const bool fahrenheit = IsFahrenheit(config.temperatureUnit);
    const auto inUnit = [fahrenheit](double celsius) { return fahrenheit ? celsius * 9 / 5 + 32 : celsius; };
    // Rounded inward, so a whole degree at either end still lies inside the range: absolute zero,
    // -273.15 °C or -459.67 °F, gives -273 or -459.
    const auto lowest = static_cast<int32_t>(std::ceil(inUnit(kAbsoluteZeroCelsius)));
    const auto highest = static_cast<int32_t>(std::floor(inUnit(kHighestShownCelsius)));
    const std::string unit = DegreesUnit(fahrenheit).toStdString();
    // Both limits are checked even if one was edited, so a limit the logger already held can be
    // the one named in the refusal.
    for (const auto &[key, limit] :
         {std::pair{"high-temp", config.highTemperatureLimit}, std::pair{"low-temp", config.lowTemperatureLimit}})
        if (limit < lowest || limit > highest)
            return std::string(key) + "=" + std::to_string(limit) + ": beyond what the logger shows, " +
                   std::to_string(lowest) + " to " + std::to_string(highest) + " " + unit;
    if (config.highTemperatureLimit < config.lowTemperatureLimit)
        return "high-temp=" + std::to_string(config.highTemperatureLimit) +
               " is below low-temp=" + std::to_string(config.lowTemperatureLimit);
    return std::nullopt;
}

std::vector<QString> DescribeChanges(const LoggerConfigRecord &before, const LoggerConfigRecord &after) {
    const auto old = ConfigLines(before);
    const auto now = ConfigLines(after);
    std::vector<QString> changes;
    // ConfigLines gives the same names in the same order for any record, so one index fits both
    // lists. The texts compared include the unit: a limit of -40 is listed when °C becomes °F,
    // though its number stays the same.
    for (std::size_t i = 0; i < old.size(); ++i)
        if (old[i].second != now[i].second)
            changes.push_back(old[i].first + QStringLiteral(": ") + TerminalText(old[i].second) +
                              QStringLiteral(" -> ") + TerminalText(now[i].second));
    return changes;
}
