// SPDX-License-Identifier: MIT
#include "tool/ConfigSettings.h"

#include <string>

#include "core/ConfigText.h"
#include "core/NumberText.h"
#include "tool/UsageError.h"

namespace {

// Applies one KEY=VALUE word of set-config to a configuration record. ApplyConfigSetting splits
// the word, picks the field by its key and stores the value in the record's own coding. Parsed and
// Choice check the value first and leave through BadValue, which throws a UsageError naming the
// key, the value and what was expected.
[[noreturn]] void BadValue(std::string_view key, std::string_view value, std::string_view expected) {
    throw UsageError("set-config " + std::string(key) + ": \"" + std::string(value) + "\" is not " +
                     std::string(expected));
}

template <typename T>
T Parsed(std::optional<T> parsed, std::string_view key, std::string_view value, std::string_view expected) {
    if (!parsed) BadValue(key, value, expected);
    return *parsed;
}

// The match is exact, so "C" is refused where "c" is meant. No return is needed at the end because
// BadValue does not come back.
int32_t Choice(std::string_view key, std::string_view value, std::string_view first, int32_t firstCode,
               std::string_view second, int32_t secondCode) {
    if (value == first) return firstCode;
    if (value == second) return secondCode;
    BadValue(key, value, std::string(first) + " or " + std::string(second));
}

}  // namespace

void ApplyConfigSetting(LoggerConfigRecord &config, std::string_view setting) {
    const auto equals = setting.find('=');
    if (equals == std::string_view::npos)
        throw UsageError("set-config: \"" + std::string(setting) + "\" is not KEY=VALUE");
    // Only the first equals sign splits, so description=a=b sets the text "a=b".
    const std::string_view key = setting.substr(0, equals);
    const std::string_view value = setting.substr(equals + 1);
    constexpr std::string_view kWhole = "a whole number from 0 to 4294967295";
    constexpr std::string_view kSigned = "a whole number from -2147483648 to 2147483647";

    if (key == "model") {
        if (!SetModelText(config, value)) BadValue(key, value, "at most 5 printable ASCII characters");
    } else if (key == "marker") {
        SetDescriptionMarker(config, Choice(key, value, "YT", 1, "none", 0) == 1);
    } else if (key == "description") {
        if (!SetDescriptionText(config, value)) BadValue(key, value, "UTF-8 text of at most 18 UTF-16 units");
    } else if (key == "clock") {
        // SetConfig has already filled in the running clock; this value replaces it.
        config.clock = Parsed(ParseUint32(value), key, value, kWhole);
    } else if (key == "interval") {
        const auto interval = ParseUint32(value);
        // Zero parses as a number but is refused as an interval, with the same message as text
        // that is no number.
        if (!interval || *interval == 0) BadValue(key, value, "a whole number from 1 to 4294967295");
        config.intervalSeconds = *interval;
    } else if (key == "unit") {
        // Celsius is stored as 1 and Fahrenheit as 0.
        config.temperatureUnit = Choice(key, value, "c", 1, "f", 0);
    } else if (key == "high-rh") {
        // The limits are signed and stored as given, without scaling, so -5 is accepted.
        config.highHumidityLimit = Parsed(ParseInt32(value), key, value, kSigned);
    } else if (key == "low-rh") {
        config.lowHumidityLimit = Parsed(ParseInt32(value), key, value, kSigned);
    } else if (key == "high-temp") {
        config.highTemperatureLimit = Parsed(ParseInt32(value), key, value, kSigned);
    } else if (key == "low-temp") {
        config.lowTemperatureLimit = Parsed(ParseInt32(value), key, value, kSigned);
    } else if (key == "alarm") {
        // The coding runs against the usual sense: on is stored as 0 and off as 1.
        config.alarmState = Choice(key, value, "on", 0, "off", 1);
    } else if (key == "pass1") {
        config.passThrough1 = Parsed(ParseUint32(value), key, value, kWhole);
    } else if (key == "pass2") {
        config.passThrough2 = Parsed(ParseUint32(value), key, value, kWhole);
    } else {
        // Keys are matched exactly too, so "Model" or an empty key ends up here.
        throw UsageError("set-config: unknown key \"" + std::string(key) + "\"");
    }
}
