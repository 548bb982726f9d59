// SPDX-License-Identifier: MIT
// Reading a logger's history back from the archive: any period, across downloads and segments, in
// the form a data file is read in, for the chart program and the CSV export.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "archive/Archive.h"
#include "archive/HistorySegments.h"
#include "datafile/DataFileReader.h"

struct HistoryPeriod {
    std::optional<int64_t> from;  // seconds since 1970 UTC, both ends included
    std::optional<int64_t> to;
};

struct LoggerHistory {
    QString problem;  // empty when read; the content then says kNoSamples for an empty period
    DataFileContent content;
    QString chainHead;  // the audit trail's head as the history was read ("ROW:HASH"), for reports
};

// The first archived sample at each time (a later one of other values is left out here). A read in
// the background ends early, as failed, once `stop` is set.
LoggerHistory ReadHistory(const Archive &archive, int64_t loggerId, const HistoryPeriod &period,
                          const std::atomic<bool> *stop = nullptr);

// The same samples inside a transaction the caller already holds (a check that also writes its own
// row); throws ArchiveFailure.
DataFileContent ReadHistoryHeld(const Archive &archive, int64_t loggerId, const HistoryPeriod &period,
                                const std::atomic<bool> *stop = nullptr);

// The same history a sample at a time, in time order, read a block at a time so that what is held
// does not grow with it; one view of the archive throughout. `visit` returns false to stop. The
// problem, or empty when read (up to where `visit` stopped).
QString VisitHistory(const Archive &archive, int64_t loggerId, const HistoryPeriod &period,
                     const std::function<bool(const HistorySample &)> &visit);
