// SPDX-License-Identifier: MIT
// `config set KEY=VALUE...`: the values checked, then put into the record as the setup window's
// Save puts them, with the same shared functions (description, interval, unit switch, limits).
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "device/LoggerConfig.h"

struct ConfigEdits {
    std::optional<QString> description;
    std::optional<uint32_t> clock;
    std::optional<uint32_t> interval;
    std::optional<int32_t> unit;  // 1 °C, 0 °F
    std::optional<int32_t> highHumidity;
    std::optional<int32_t> lowHumidity;
    std::optional<int32_t> highTemperature;  // in the unit being set
    std::optional<int32_t> lowTemperature;
    std::optional<int32_t> alarm;  // 0 on, 1 off
};

// The words after `config set`; `now` is what clock=now sets. On a bad word, the line saying why.
std::variant<ConfigEdits, std::string> ParseConfigEdits(const std::vector<std::string> &words, int64_t now);

// Changes the record read from the logger. A new unit converts the two temperature limits as the
// window's unit buttons do, unless the edits give the limits themselves.
void ApplyConfigEdits(LoggerConfigRecord &config, const ConfigEdits &edits);

// Why the limits of `config`, as the edits applied to it leave them, cannot be: a high limit below
// its low limit, a temperature beyond what the logger shows in the unit set. Only limits the edits
// touch are checked (a new unit touches the temperature limits): the setup window keeps its own
// acceptance, and a logger it set up can still be given a new description. Nothing when they can be.
std::optional<std::string> LimitProblem(const LoggerConfigRecord &config, const ConfigEdits &edits);

// "name: before -> after" for each shown field that differs.
std::vector<QString> DescribeChanges(const LoggerConfigRecord &before, const LoggerConfigRecord &after);
