// SPDX-License-Identifier: MIT
// The facts and statistics of a file or segment as labelled lines of text, for the window and the
// report.
#pragma once

#include <QList>
#include <QString>

#include "datafile/DataFileReader.h"
#include "datafile/Statistics.h"
#include "report/ValueText.h"

struct StatisticsLine {
    QString label;
    QString value;
};

// Always the same lines in the same order; a value that does not exist (no finite sample) is "—".
QList<StatisticsLine> StatisticsLines(const Statistics &statistics, const DisplayUnits &units);

// What the file says of itself: period, interval, segments, the alarm limits and the logger's unit,
// in that order. The file must have a segment.
QList<StatisticsLine> FileFactLines(const std::vector<DataSegment> &segments, const DisplayUnits &units);
