// SPDX-License-Identifier: MIT
// A logger's history row by row, in time order: the first archived sample at each time with the
// download and index it came from. On SQLite read through the engine's own calls on Qt's
// connection, as Qt SQL's per-row values cost several times the read itself for a year of samples.
#pragma once

#include <cstdint>
#include <functional>

#include "archive/Archive.h"
#include "datafile/LoggerSample.h"

struct HistoryRow {
    int64_t time = 0;
    LoggerSample values;
    int64_t downloadId = 0;
    int64_t sourceIndex = 0;
};

// Calls `take` for each row between two times (both included); throws ArchiveFailure.
void ReadHistoryRows(const Archive &archive, int64_t loggerId, int64_t first, int64_t last,
                     const std::function<void(const HistoryRow &)> &take);
