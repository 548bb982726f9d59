// SPDX-License-Identifier: MIT
#include "cli/AlertFacts.h"

#include "cli/Readings.h"
#include "cli/UnitText.h"
#include "convert/Temperature.h"
#include "datafile/CsvNumber.h"
#include "datafile/IsoTime.h"
#include "device/TemperatureUnit.h"
#include "logger/Description.h"

namespace {

// Puts an alert into words twice: as NAME=VALUE strings for a command and as a sentence for
// people. LimitsOf converts the logger's limits to °C, the scale the tracker compares in, and
// AlertVariables takes the limit's value from that same conversion. AlertSentence instead shows
// reading and limit in the logger's own unit, with the limit taken directly from the
// configuration. A missing value becomes empty text in the variables.
std::string Number(std::optional<float> value) {
    std::string text;
    if (value) AppendCsvNumber(text, *value);
    return text;
}

bool IsTemperature(AlertLimit limit) {
    return limit == AlertLimit::kHighTemperature || limit == AlertLimit::kLowTemperature;
}
bool IsHigh(AlertLimit limit) { return limit == AlertLimit::kHighTemperature || limit == AlertLimit::kHighHumidity; }

float LimitValue(const AlertLimits &limits, AlertLimit limit) {
    // There is no default case, so a compiler that checks switches over enums can point out an
    // enumerator added later. The return after it serves only a value outside the enum.
    switch (limit) {
    case AlertLimit::kHighTemperature: return limits.highCelsius;
    case AlertLimit::kLowTemperature: return limits.lowCelsius;
    case AlertLimit::kHighHumidity: return limits.highHumidity;
    case AlertLimit::kLowHumidity: return limits.lowHumidity;
    }
    return 0;
}

// The limit as the logger holds it: whole degrees in its unit, whole %RH.
QString LimitText(const LoggerConfigRecord &config, AlertLimit limit) {
    switch (limit) {
    case AlertLimit::kHighTemperature:
    case AlertLimit::kLowTemperature:
        return WithUnit(QString::number(limit == AlertLimit::kHighTemperature ? config.highTemperatureLimit
                                                                              : config.lowTemperatureLimit),
                        DegreesUnit(IsFahrenheit(config.temperatureUnit)));
    case AlertLimit::kHighHumidity: return WithUnit(QString::number(config.highHumidityLimit), HumidityUnit());
    case AlertLimit::kLowHumidity: return WithUnit(QString::number(config.lowHumidityLimit), HumidityUnit());
    }
    return {};
}

}  // namespace

AlertLimits LimitsOf(const LoggerConfigRecord &config) {
    // The order must follow the fields of AlertLimits: low then high temperature, low then high
    // humidity. All four are floats, so a swap would compile and silently turn the alerts around.
    return {LimitCelsius(config.lowTemperatureLimit, config.temperatureUnit),
            LimitCelsius(config.highTemperatureLimit, config.temperatureUnit),
            static_cast<float>(config.lowHumidityLimit), static_cast<float>(config.highHumidityLimit)};
}

std::vector<std::string> AlertVariables(const AlertFacts &facts) {
    std::string logger, limit;
    // Without a configuration both texts stay empty, even if the alert names a limit, because
    // there is nothing to take the value from.
    if (facts.config) {
        const QString description = ShownDescription(*facts.config);
        logger = (description.isEmpty() ? ModelText(*facts.config) : description).toStdString();
        if (facts.alert.limit) {
            limit = std::string(AlertLimitName(*facts.alert.limit)) + ' ';
            // The number is appended after the name and its space, in °C whatever unit the logger
            // shows: a high limit of 50 °F is given as 10.
            AppendCsvNumber(limit, LimitValue(LimitsOf(*facts.config), *facts.alert.limit));
        }
    }
    // The same six variables are given for every event, so a command can rely on each name being
    // set and test for an empty value. A temperature the logger could not give is dropped here,
    // while the humidity is passed on as it came.
    return {std::string("QM471_EVENT=") + AlertEventName(facts.alert.event),
            "QM471_LOGGER=" + logger,
            "QM471_TEMPERATURE_C=" + Number(facts.celsius && IsReadTemperature(*facts.celsius) ? facts.celsius : std::nullopt),
            "QM471_HUMIDITY_RH=" + Number(facts.humidity),
            "QM471_LIMIT=" + limit,
            "QM471_TIME=" + IsoTime(facts.time, false)};
}

QString AlertLoggerName(const std::optional<LoggerConfigRecord> &config) {
    if (!config) return QStringLiteral("the logger");
    const QString description = ShownDescription(*config);
    return description.isEmpty() ? ModelText(*config) : ModelText(*config) + QLatin1Char(' ') + description;
}

QString AlertSentence(const AlertFacts &facts) {
    switch (facts.alert.event) {
    case AlertEvent::kDetached:
        return QStringLiteral("detached for more than %1").arg(WithUnit(QString::number(facts.detachedAfterSeconds), QStringLiteral("s")));
    case AlertEvent::kReattached: return QStringLiteral("attached again");
    case AlertEvent::kOutOfLimits:
    case AlertEvent::kBackInLimits: break;
    }
    // A limit's alert comes from a reading, so with the configuration it was judged by.
    const LoggerConfigRecord &config = *facts.config;
    // Both detachment events have returned by now, and the tracker names a limit in each alert
    // that remains. A caller that builds the facts itself must fill the configuration and the
    // limit, since reading an empty optional is undefined.
    const AlertLimit limit = *facts.alert.limit;
    const QString reading = IsTemperature(limit)
                                ? QStringLiteral("temperature ") +
                                      TemperatureText(facts.celsius.value_or(0), config.temperatureUnit)
                                : QStringLiteral("humidity ") + HumidityText(facts.humidity.value_or(0));
    const bool out = facts.alert.event == AlertEvent::kOutOfLimits;
    // Limit and direction together choose the words: coming back from the low humidity limit is
    // not high and not out, so it reads "back above its low limit of".
    const QString where = IsHigh(limit) ? (out ? QStringLiteral("above its high limit of") : QStringLiteral("back below its high limit of"))
                                        : (out ? QStringLiteral("below its low limit of") : QStringLiteral("back above its low limit of"));
    // One call with three arguments replaces all the places in a single pass. Chained calls would
    // search the inserted texts too, and those can hold a percent sign.
    return QStringLiteral("%1, %2 %3").arg(reading, where, LimitText(config, limit));
}
