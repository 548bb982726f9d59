// SPDX-License-Identifier: MIT
// A logger's history (the first archived sample at each time) kept packed, consecutive rows to a
// block, so that a year is read back in a few dozen blob reads rather than one row per sample, and
// each sample takes 16 bytes. The blocks are where those samples are kept (the samples table keeps
// only the samples of other values beside them); verify checks every row against its file.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "archive/SampleRows.h"
#include "datafile/LoggerSample.h"

struct HistoryRow {
    int64_t time = 0;
    LoggerSample values;
    int64_t downloadId = 0;
    int64_t sourceIndex = 0;  // the sample's index in that download's file
};

// The most rows a block holds (a quarter of a megabyte).
constexpr std::size_t kHistoryBlockRows = 16384;

// Rows in strictly increasing time, at most kHistoryBlockRows of them within 2^32 s, as a block
// stores them (HistoryBlocks.cpp says how).
QByteArray EncodeHistoryBlock(std::span<const HistoryRow> rows);
// Throws ArchiveFailure for bytes that are not such a block.
std::vector<HistoryRow> DecodeHistoryBlock(QByteArrayView bytes);

// Where a block keeps its rows, for reading a few of them in place: after its head and its runs,
// kHistoryRowBytes each.
constexpr std::size_t kHistoryRowBytes = 16;
std::size_t HistoryRowsOffset(std::size_t runs);
struct PackedRow {
    uint32_t offset = 0;  // seconds after the block's first row
    LoggerSample values;
};
PackedRow DecodePackedRow(const char *at);

// Adds rows new to the logger's history to its blocks (those of variant 0; the others go to the
// samples table), inside the caller's write transaction; throws ArchiveFailure.
void AddToHistoryBlocks(const QSqlDatabase &database, int64_t loggerId, std::span<const SampleRow> added);

// Makes the blocks of every logger from the samples table, for an archive that kept every sample
// there and had no blocks.
void FillHistoryBlocks(const QSqlDatabase &database);

// Each block also keeps its runs (rows that come one after another from one file) in a column of
// their own, so that a history's segments are known without reading its rows.
struct HistoryRun {
    int64_t downloadId = 0;
    int64_t sourceIndex = 0;  // of its first row, in that download's file
    int64_t rows = 0;
};
struct HistoryBlockRuns {
    int64_t firstTime = 0;  // of the block's first and last rows
    int64_t lastTime = 0;
    std::vector<HistoryRun> runs;
};
// The runs of the logger's blocks that hold any time between first and last (both included), in
// time order; throws ArchiveFailure for runs that cannot be a block's.
std::vector<HistoryBlockRuns> HistoryRunsBetween(const QSqlDatabase &database, int64_t loggerId, int64_t first,
                                                 int64_t last);
// Copies every block of the table `from` into `to`, which has the columns of `from` and the runs,
// written from the block's rows (none for a damaged block).
void CopyHistoryBlocksWithRuns(const QSqlDatabase &database, const QString &from, const QString &to);

class HistoryBlockReader;

// A logger's history rows between two times (both included) in time order, a block at a time.
// With `checkStretches`, each block's kept stretches are checked against its rows once they have
// all been read (HistoryStretches.h), for the caller to ask about once it checked the rows.
class HistoryBlockCursor {
public:
    HistoryBlockCursor(const QSqlDatabase &database, int64_t loggerId, int64_t first, int64_t last,
                       bool checkStretches = false);
    HistoryBlockCursor(const HistoryBlockCursor &) = delete;
    HistoryBlockCursor &operator=(const HistoryBlockCursor &) = delete;
    ~HistoryBlockCursor();

    // The next row, or nullptr after the last; throws ArchiveFailure for a damaged block.
    const HistoryRow *Next();
    // How many rows the blocks to read hold, those outside the two times included; throws
    // ArchiveFailure.
    std::size_t RowsAtMost() const;
    // With checkStretches: the first time of the first block read whose kept stretches are not
    // those of its rows.
    std::optional<int64_t> DamagedStretchesAt() const { return m_damagedStretches; }

private:
    struct Block {
        int64_t firstTime = 0;
        int64_t lastTime = 0;
        int64_t count = 0;
        QByteArray bytes;
        QByteArray runs;
        std::optional<QByteArray> stretches;  // with checkStretches: none when the block has none
    };

    // Reads the next few blocks whole, so no query stays open while the caller runs others (on
    // PostgreSQL a new query ends the one before).
    bool FetchBlocks();
    // Starts reading the next block; false after the last.
    bool NextBlock();

    QSqlDatabase m_database;
    int64_t m_loggerId;
    int64_t m_first;
    int64_t m_last;
    bool m_checkStretches;
    std::deque<Block> m_fetched;
    std::optional<int64_t> m_lastFetched;   // the first time of the last block fetched
    std::optional<int64_t> m_previousTime;  // of the last row read
    std::optional<int64_t> m_damagedStretches;
    std::unique_ptr<HistoryBlockReader> m_block;
    HistoryRow m_row;
};
