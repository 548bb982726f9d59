// SPDX-License-Identifier: MIT
// What the report states about the logger behind a file: its model, whether its alarm was on, the
// limits as it held them, and warnings where those limits cannot be right.
#pragma once

#include <QList>
#include <QStringList>
#include <optional>
#include <vector>

#include "datafile/DataFileReader.h"
#include "datafile/Excursions.h"
#include "report/StatisticsText.h"

// "Logger model", "Alarm" and "Limits set in the logger", as labelled lines. The alarm is told from
// the samples: the logger flags a sample outside its limits only while its alarm is on. When none is
// outside them, `alarmHeld` (the switch as a download read it: 0 on, 1 off) says what the logger held.
QList<StatisticsLine> LoggerFactLines(const DataFileContent &content, const std::vector<Excursion> &excursions,
                                      std::optional<int32_t> alarmHeld = std::nullopt);

// One sentence for each thing wrong with the limits: a high limit below its low one, a humidity
// limit outside 0-100 %RH, a temperature limit outside what the logger can show, segments with
// different limits. Empty when there is nothing to say.
QStringList LimitWarnings(const DataFileContent &content, const DisplayUnits &units);
