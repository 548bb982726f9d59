// SPDX-License-Identifier: MIT
// A logger's history in outline: how many samples a period holds and its segments, read from the
// packed history's runs and the files' segment headers, so that it costs the same for a month as
// for ten years.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/Archive.h"
#include "archive/ArchiveHistory.h"
#include "archive/HistoryBlocks.h"
#include "datafile/DataFileReader.h"

struct HistoryOutline {
    QString problem;  // empty when read
    std::size_t samples = 0;
    std::vector<DataSegment> segments;  // as ReadHistory's content has them
};

// The outline of the logger's blocks `blocks` (HistoryRunsBetween), inside the caller's view of the
// archive; throws ArchiveFailure.
void OutlineBlocks(const QSqlDatabase &database, int64_t loggerId, const HistoryPeriod &period,
                   const std::vector<HistoryBlockRuns> &blocks, HistoryOutline &outline);

HistoryOutline OutlineHistory(const Archive &archive, int64_t loggerId, const HistoryPeriod &period);
