// SPDX-License-Identifier: MIT
// A limit line as the logger held the limit through time, for a file or a history whose segments
// may not all carry the same limits.
#pragma once

#include <QList>
#include <QPointF>
#include <functional>
#include <vector>

#include "datafile/DataFileReader.h"

// Each segment's limit from its start until the next segment's start, the first segment's before
// it and the last one's after it, between `from` and `to` (seconds since 1970): the points of a line
// in milliseconds, as the chart's time axis takes them, a change of limit drawn as an upright step.
// None without segments.
QList<QPointF> LimitSteps(const std::vector<DataSegment> &segments, double from, double to,
                          const std::function<double(const SegmentHeader &)> &limit);
