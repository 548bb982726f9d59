// SPDX-License-Identifier: MIT
// Values as the window and the printed report show them, in the report's language.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "datafile/SegmentHeader.h"

struct DisplayUnits {
    bool fahrenheit = false;
    bool utc = false;
};

// "2026-12-14 08:05:00 +01:00": local time with its offset, or "... +00:00" in UTC.
QString TimeText(int64_t secondsSince1970, const DisplayUnits &units);
// The offset from UTC of the clock shown, at that time.
int ShownUtcOffset(double secondsSince1970, const DisplayUnits &units);
// A time axis' tick label, line by line: the date, and the time to the precision of the ticks' step
// (none for a step of days); with the offset where the window spans a change of it, where the same
// clock time comes twice.
QStringList TimeTickLines(double secondsSince1970, double step, bool withOffset, const DisplayUnits &units);
// "+01:00", "-03:30": an offset from UTC as TimeText writes it.
QString UtcOffsetText(int seconds);
// "21.5 °C" or "70.7 °F", one decimal, the language's decimal mark.
QString TemperatureText(double celsius, const DisplayUnits &units);
QString TemperatureDifferenceText(double celsius, const DisplayUnits &units);
QString HumidityText(double humidity);
QString TemperatureUnitText(const DisplayUnits &units);  // "°C" or "°F"
// "1 sample", "2 samples"; French, as its grammar has it, "0 relevé", "1 relevé", "2 relevés".
QString SampleCountText(std::size_t count);
QString SegmentCountText(std::size_t count);
// "1 d 2 h 3 min 4 s", leaving out parts that are 0; "0 s" for nothing.
QString DurationText(int64_t seconds);
// The header's description up to its first NUL unit, blanks trimmed.
QString DescriptionText(const SegmentHeader &header);
