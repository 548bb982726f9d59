// SPDX-License-Identifier: MIT
// What an alert tells: the variables its command gets, and the sentence the log and the desktop
// notification show.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "cli/AlertEvents.h"
#include "device/LoggerConfig.h"

struct AlertFacts {
    Alert alert;
    // The logger's, as last read (its description, unit and limits); none when the watch has not
    // reached it yet.
    std::optional<LoggerConfigRecord> config;
    std::optional<float> celsius;      // the reading, when the alert came with one
    std::optional<float> humidity;     // %RH
    int64_t time = 0;                  // seconds since 1970
    double detachedAfterSeconds = 0;   // for kDetached
};

// The limits the tracker follows, from the logger's configuration: temperatures in °C.
AlertLimits LimitsOf(const LoggerConfigRecord &config);

// QM471_EVENT, QM471_LOGGER (its description, or its model when it has none; empty for a logger
// the watch has not reached), QM471_TEMPERATURE_C
// and QM471_HUMIDITY_RH (numbers with a point; empty without a reading or for Er1), QM471_LIMIT
// ("high-temperature 8": the limit's name and value, °C or %RH; empty for detached and
// reattached), QM471_TIME (ISO 8601, local time with its offset), as "NAME=VALUE".
std::vector<std::string> AlertVariables(const AlertFacts &facts);

// "temperature 9.3 °C, above its high limit of 8 °C", in the logger's unit.
QString AlertSentence(const AlertFacts &facts);
// "QM471 Cold room 3", "QM471", or "the logger" before the watch reached it.
QString AlertLoggerName(const std::optional<LoggerConfigRecord> &config);
