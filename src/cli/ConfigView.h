// SPDX-License-Identifier: MIT
// The logger's configuration as the command line shows it, keyed by the names `config set` takes.
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "device/LoggerConfig.h"

// The clock in the PC's local time with its offset: "2026-12-14T09:38:12+01:00".
QString ClockText(uint32_t clock);

// A line saying how far the logger's clock is from the computer's time `now` when that is more
// than a minute either way: a logger set years off records years off.
std::optional<QString> ClockWarning(uint32_t clock, int64_t now);

// description, clock, interval, unit, high-rh, low-rh, high-temp, low-temp, alarm; in that order.
std::vector<std::pair<QString, QString>> ConfigLines(const LoggerConfigRecord &config);
// The same keys, numbers as numbers, and "clock-difference-seconds": the logger's clock minus the
// computer's time `now` (negative when the logger is behind).
QJsonObject ConfigJson(const LoggerConfigRecord &config, int64_t now);

// "name: value" lines with the values in one column, each as TerminalText shows it.
QString AlignedLines(const std::vector<std::pair<QString, QString>> &lines);
