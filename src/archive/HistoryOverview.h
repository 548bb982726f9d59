// SPDX-License-Identifier: MIT
// A logger's whole history as a chart first draws it, without its samples: its outline (segments
// and counts), every block's stretches (HistoryStretches.h) and the audit trail's head, read in one
// view of the archive. The overview keeps the archive and that view while it lives, so that the few
// samples it reads afterwards (where the chart's pixel columns begin) are those of the same history.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "archive/Archive.h"
#include "archive/HistoryOutline.h"
#include "archive/HistoryStretches.h"

class ReadSnapshot;

struct SampleRange {
    std::size_t first = 0;  // indexes in the history's samples: [first, end)
    std::size_t end = 0;
};

class HistoryOverview {
public:
    struct Block {
        std::size_t firstSample = 0;  // the index of its first row in the history's samples
        std::size_t rows = 0;
        int64_t firstTime = 0;
        std::size_t runs = 0;
        int64_t rowId = 0;  // SQLite's, to read rows in place
        std::vector<StoredStretch> stretches;
    };

    // Throws ArchiveFailure.
    HistoryOverview(std::unique_ptr<Archive> archive, int64_t loggerId);
    HistoryOverview(const HistoryOverview &) = delete;
    HistoryOverview &operator=(const HistoryOverview &) = delete;
    ~HistoryOverview();

    const HistoryOutline &Outline() const { return m_outline; }
    const std::vector<Block> &Blocks() const { return m_blocks; }
    const QString &ChainHead() const { return m_chainHead; }

    // The samples of `ranges` (in order, apart, inside the history) one range after another, read in
    // one go; throws ArchiveFailure, for a block that is not what the overview read too.
    std::vector<LoggerSample> ReadSamples(std::span<const SampleRange> ranges) const;

private:
    // A range's rows in one block: the block, and its rows [first, end).
    struct Piece {
        const Block *block;
        std::size_t first;
        std::size_t end;
    };
    std::vector<Piece> PiecesOf(std::span<const SampleRange> ranges) const;
    void ReadSqlite(std::span<const Piece> pieces, LoggerSample *out) const;
    void ReadPostgres(std::span<const Piece> pieces, LoggerSample *out) const;
    // Checks a row read against the time the outline gives it.
    void Take(const Piece &piece, std::size_t row, const char *bytes, LoggerSample &out) const;

    std::unique_ptr<Archive> m_archive;
    std::unique_ptr<ReadSnapshot> m_snapshot;
    int64_t m_loggerId;
    HistoryOutline m_outline;
    std::vector<Block> m_blocks;
    QString m_chainHead;
};
