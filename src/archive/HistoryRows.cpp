// SPDX-License-Identifier: MIT
#include "archive/HistoryRows.h"

// Merges two sources into one stream ordered by time and variant: the block cursor gives the first
// sample at each time, and a list loaded up front gives the other variants. Next keeps one row of
// the cursor in hand and compares its time with the next variant's. AddToHistory goes the other
// way, putting variants in the samples table and passing the full list to the blocks.
HistoryRowStream::HistoryRowStream(const QSqlDatabase &database, int64_t loggerId, int64_t first, int64_t last,
                                   bool checkStretches)
    : m_first(database, loggerId, first, last, checkStretches) {
    for (SampleRow &row : StoredRowsBetween(database, loggerId, first, last))
        if (row.variant > 0) m_others.push_back(row);
}

const SampleRow *HistoryRowStream::Next() {
    if (!m_started) {
        m_nextFirst = m_first.Next();
        m_started = true;
    }
    // At one time the first sample comes before the others.
    const bool other =
        m_nextOther < m_others.size() && (!m_nextFirst || m_others[m_nextOther].time < m_nextFirst->time);
    if (other) {
        m_row = m_others[m_nextOther++];
        return &m_row;
    }
    if (!m_nextFirst) return nullptr;
    m_row = {m_nextFirst->time, 0, AsStored(m_nextFirst->values), m_nextFirst->downloadId, m_nextFirst->sourceIndex};
    // Moves on only after m_row has its copy. The caller's pointer is to m_row, so it holds good
    // until the next call.
    m_nextFirst = m_first.Next();
    return &m_row;
}

std::vector<SampleRow> RowsBetween(const QSqlDatabase &database, int64_t loggerId, int64_t first, int64_t last) {
    HistoryRowStream rows(database, loggerId, first, last);
    std::vector<SampleRow> read;
    while (const SampleRow *row = rows.Next()) read.push_back(*row);
    return read;
}

void AddToHistory(const Archive &archive, int64_t loggerId, std::span<const SampleRow> added) {
    std::vector<SampleRow> others;
    // Only variants above 0 go to the table.
    for (const SampleRow &row : added)
        if (row.variant > 0) others.push_back(row);
    InsertSampleRows(archive, loggerId, others);
    AddToHistoryBlocks(archive.Database(), loggerId, added);
}
