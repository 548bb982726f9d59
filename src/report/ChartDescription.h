// SPDX-License-Identifier: MIT
// The chart told in words: the title line above an exported picture, and the text alternative a
// screen reader reads for the chart in the window.
#pragma once

#include <QString>
#include <cstddef>

#include "datafile/DataFileReader.h"
#include "report/ChartRuns.h"
#include "report/ValueText.h"

// "Cold room 3 — 2026-06-01 10:00:00 +00:00 to … — room.dat"
QString ChartTitleLine(const DataFileContent &content, const QString &fileName, const DisplayUnits &units);

// The description, the period, the lowest and highest temperature and humidity drawn, and how many
// excursions there are.
QString ChartAlternative(const DataFileContent &content, const ValueRange &temperatureC, const ValueRange &humidity,
                         std::size_t excursions, const DisplayUnits &units);
// The same of a history whose samples are still being read: its excursions not yet counted.
QString ChartAlternativeWhileReading(const std::vector<DataSegment> &segments, const ValueRange &temperatureC,
                                     const ValueRange &humidity, const DisplayUnits &units);
