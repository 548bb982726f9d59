// SPDX-License-Identifier: MIT
// A logger's history as rows: its first sample at each time from the packed blocks, the samples of
// other values kept beside them from the samples table; and rows added to it.
#pragma once

#include <QSqlDatabase>
#include <cstddef>
#include <cstdint>
#include <span>
#include <optional>
#include <vector>

#include "archive/Archive.h"
#include "archive/HistoryBlocks.h"
#include "archive/SampleRows.h"

// The rows between two times (both included) by time and variant, a block at a time; throws
// ArchiveFailure, a damaged block's included.
class HistoryRowStream {
public:
    // `checkStretches` as HistoryBlockCursor's.
    HistoryRowStream(const QSqlDatabase &database, int64_t loggerId, int64_t first, int64_t last,
                     bool checkStretches = false);

    // The next row, or nullptr after the last.
    const SampleRow *Next();
    std::optional<int64_t> DamagedStretchesAt() const { return m_first.DamagedStretchesAt(); }

private:
    HistoryBlockCursor m_first;
    const HistoryRow *m_nextFirst = nullptr;
    bool m_started = false;
    std::vector<SampleRow> m_others;
    std::size_t m_nextOther = 0;
    SampleRow m_row;
};

// The same rows all at once.
std::vector<SampleRow> RowsBetween(const QSqlDatabase &database, int64_t loggerId, int64_t first, int64_t last);

// Adds rows MergeIntoHistory gave to the logger's history, inside the caller's write transaction:
// the first samples to its blocks, the others to the samples table; throws ArchiveFailure.
void AddToHistory(const Archive &archive, int64_t loggerId, std::span<const SampleRow> added);
