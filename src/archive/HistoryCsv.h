// SPDX-License-Identifier: MIT
// A logger's history written out as CSV while it is read, so that a history of years needs no more
// memory than one of days.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "archive/ArchiveHistory.h"
#include "datafile/CsvExport.h"

// The size of the parts the CSV is given in, a line more at most.
constexpr std::size_t kHistoryCsvPartBytes = std::size_t{1} << 20;

struct HistoryCsvResult {
    QString problem;  // the archive could not be read; empty otherwise
    std::size_t samples = 0;
    bool stopped = false;  // `write` refused a part
};

// The bytes CsvText gives for ReadHistory's content, to `write` a part at a time; nothing at all
// for a period without samples. `write` returns false to stop.
HistoryCsvResult WriteHistoryCsv(const Archive &archive, int64_t loggerId, const HistoryPeriod &period,
                                 const CsvOptions &options, const std::function<bool(std::string_view)> &write);
