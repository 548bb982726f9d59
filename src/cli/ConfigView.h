// SPDX-License-Identifier: MIT
// The logger's configuration as the command line shows it, keyed by the names `config set` takes.
#pragma once

#include <QJsonObject>
#include <QString>
#include <utility>
#include <vector>

#include "device/LoggerConfig.h"

// The clock in the PC's local time with its offset: "2026-12-14T09:38:12+01:00".
QString ClockText(uint32_t clock);

// description, clock, interval, unit, high-rh, low-rh, high-temp, low-temp, alarm; in that order.
std::vector<std::pair<QString, QString>> ConfigLines(const LoggerConfigRecord &config);
QJsonObject ConfigJson(const LoggerConfigRecord &config);

// "name: value" lines with the values in one column.
QString AlignedLines(const std::vector<std::pair<QString, QString>> &lines);
