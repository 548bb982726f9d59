// SPDX-License-Identifier: MIT
#include "archive/HistoryOverview.h"

#include <sqlite3.h>

#include <QVariant>
#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "archive/AuditTrail.h"
#include "archive/EngineConnection.h"
#include "archive/PostgresBinaryRows.h"
#include "archive/ReadSnapshot.h"
#include "archive/SqlStatements.h"
#include "datafile/IsoTime.h"

namespace {

// Loads a logger's outline, block list and stretches in one snapshot, then reads chosen samples
// from the packed blocks on demand. The constructor pairs each stored block with its runs and
// makes sure the block rows add up to the outline's samples, so one sample index serves both.
// ReadSamples cuts the ranges into pieces at block borders and reads them through SQLite's blob
// interface or a single PostgreSQL statement. Either way each row goes through Take, which
// compares its time with the outline's before giving out its values.
ArchiveFailure Damaged(int64_t firstTime) {
    return {QStringLiteral("the block of its history from %1 is damaged")
                .arg(QString::fromStdString(IsoTime(firstTime, false)))};
}

// Closes an open blob.
struct BlobCloser {
    void operator()(sqlite3_blob *blob) const { sqlite3_blob_close(blob); }
};

}  // namespace

HistoryOverview::HistoryOverview(std::unique_ptr<Archive> archive, int64_t loggerId)
    : m_archive(std::move(archive)), m_loggerId(loggerId) {
    const bool sqlite = m_archive->Engine() == ArchiveEngine::kSqlite;
    // SQLite finds a row deep in a block by following the block's chain of pages from its start.
    // An archive with a map of its pages (Schema.cpp) finds the next page there; in one without,
    // each page is read for it, which mapped touches a few bytes of the page instead of copying it.
    if (sqlite && SqlValue(m_archive->Database(), QStringLiteral("PRAGMA auto_vacuum")).toInt() == 0)
        RunSql(m_archive->Database(), QStringLiteral("PRAGMA mmap_size = %1").arg(qint64{1} << 30));
    // Taken before the first read of the history and kept as a member, so that ReadSamples later
    // sees the blocks listed here.
    m_snapshot = std::make_unique<ReadSnapshot>(*m_archive);
    const QSqlDatabase database = m_archive->Database();
    const std::vector<HistoryBlockRuns> runs = HistoryRunsBetween(
        database, loggerId, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    // The empty period cuts nothing off, so the outline counts every row of the runs; the check
    // after the blocks are read relies on that.
    OutlineBlocks(database, loggerId, {}, runs, m_outline);
    // Each block as the runs listed it, with its stretches.
    std::size_t firstSample = 0;
    // Shared by both engines. Blocks must arrive by first time, because the nth one is paired with
    // the nth entry of `runs` and then checked against its first time.
    const auto take = [&](int64_t firstTime, int64_t rows, int64_t rowId, const std::optional<QByteArrayView> &kept) {
        if (m_blocks.size() >= runs.size())
            throw ArchiveFailure{QStringLiteral("the blocks of its history do not match their runs")};
        const HistoryBlockRuns &block = runs[m_blocks.size()];
        if (firstTime != block.firstTime || rows <= 0) throw Damaged(block.firstTime);
        // The left joins keep a block that has no stretches row, so it is reported here instead of
        // vanishing from the list.
        if (!kept)
            throw ArchiveFailure{QStringLiteral("the block of its history from %1 has no stretches kept")
                                     .arg(QString::fromStdString(IsoTime(block.firstTime, false)))};
        Block &held = m_blocks.emplace_back();
        // A running total: blocks of 500 and 300 rows start at samples 0 and 500, and the next
        // would start at 800.
        held.firstSample = firstSample;
        held.rows = static_cast<std::size_t>(rows);
        held.firstTime = block.firstTime;
        held.runs = block.runs.size();
        held.rowId = rowId;
        held.stretches = DecodeHistoryStretches(*kept, held.rows, block.firstTime);
        firstSample += held.rows;
    };
    if (sqlite) {
        QSqlQuery blocks = RunSql(database,
                                  QStringLiteral("SELECT b.first_time, b.sample_count, b.rowid, s.stretches "
                                                 "FROM history_blocks b LEFT JOIN history_stretches s "
                                                 "ON s.logger_id = b.logger_id AND s.first_time = b.first_time "
                                                 "WHERE b.logger_id = ? ORDER BY b.first_time"),
                                  {static_cast<qlonglong>(loggerId)});
        while (blocks.next()) {
            // Held in a variable because `take` gets only a view of these bytes.
            const QByteArray kept = blocks.value(3).toByteArray();
            take(blocks.value(0).toLongLong(), blocks.value(1).toLongLong(), blocks.value(2).toLongLong(),
                 blocks.value(3).isNull() ? std::nullopt : std::optional<QByteArrayView>(kept));
        }
    } else {
        const PostgresBinaryRows blocks(database,
                                        "SELECT b.first_time, b.sample_count::bigint, s.stretches "
                                        "FROM history_blocks b LEFT JOIN history_stretches s "
                                        "ON s.logger_id = b.logger_id AND s.first_time = b.first_time "
                                        "WHERE b.logger_id = $1 ORDER BY b.first_time",
                                        {std::to_string(loggerId)});
        // The row id is 0 here, as ReadPostgres finds a block by its first time.
        for (int row = 0; row < blocks.Count(); ++row)
            take(blocks.Integer(row, 0), blocks.Integer(row, 1), 0,
                 blocks.IsNull(row, 2) ? std::nullopt : std::optional<QByteArrayView>(blocks.Bytes(row, 2)));
    }
    // `take` catches surplus blocks but not missing ones, so the number of blocks is compared once
    // more. The row total must match as well, or an index into the outline would point at another
    // row in the blocks.
    if (m_blocks.size() != runs.size() || firstSample != m_outline.samples)
        throw ArchiveFailure{QStringLiteral("the blocks of its history do not match their runs")};
    m_chainHead = AuditChainHead(database).Text();
}

// Defined where ReadSnapshot is a complete type, which its unique_ptr needs for deletion. Members
// are destroyed in reverse order, so the snapshot goes before the archive it was made from.
HistoryOverview::~HistoryOverview() = default;

// Cuts ranges at block borders: with blocks of 500 and 300 rows, [490, 510) becomes rows [490,
// 500) of the first and [0, 10) of the second. The pieces point into m_blocks, which stays
// unchanged once the constructor is done.
std::vector<HistoryOverview::Piece> HistoryOverview::PiecesOf(std::span<const SampleRange> ranges) const {
    std::vector<Piece> pieces;
    for (const SampleRange &range : ranges) {
        // Refuses empty ranges as well. What passes lies inside the history, so there is at least
        // one block and the search below has one to step back to.
        if (range.first >= range.end || range.end > m_outline.samples)
            throw ArchiveFailure{QStringLiteral("samples asked for lie outside the history")};
        // Finds the first block starting after the sample; block 0 starts at sample 0, so the
        // result is never begin().
        auto block = std::upper_bound(m_blocks.begin(), m_blocks.end(), range.first,
                                      [](std::size_t at, const Block &b) { return at < b.firstSample; });
        --block;  // the block that holds the range's first sample
        for (std::size_t at = range.first; at < range.end; ++block) {
            const std::size_t end = std::min(range.end, block->firstSample + block->rows);
            pieces.push_back({&*block, at - block->firstSample, end - block->firstSample});
            at = end;
        }
    }
    return pieces;
}

// `out` is written only once the row's time has agreed with the outline.
void HistoryOverview::Take(const Piece &piece, std::size_t row, const char *bytes, LoggerSample &out) const {
    const PackedRow packed = DecodePackedRow(bytes);
    const std::size_t index = piece.block->firstSample + row;
    // The segment that holds the row says its time: a block rewritten since would not agree.
    auto segment = std::upper_bound(m_outline.segments.begin(), m_outline.segments.end(), index,
                                    [](std::size_t at, const DataSegment &s) { return at < s.firstSample; });
    --segment;
    // Offsets count from the block's first time: in a block from 1000, a row with offset 120 must
    // be the outline's sample at 1120.
    if (piece.block->firstTime + packed.offset != segment->TimeOf(index - segment->firstSample) ||
        (row == 0 && packed.offset != 0))
        throw Damaged(piece.block->firstTime);
    out = packed.values;
}

// Reads rows in place with one blob handle, moved to another block only when the piece's block
// changes. Samples are written to `out` in the order of the pieces, so it needs room for all their
// rows.
void HistoryOverview::ReadSqlite(std::span<const Piece> pieces, LoggerSample *out) const {
    sqlite3 *connection = SqliteConnection(m_archive->Database());
    std::unique_ptr<sqlite3_blob, BlobCloser> blob;
    const Block *open = nullptr;
    std::vector<char> bytes;
    for (const Piece &piece : pieces) {
        const Block &block = *piece.block;
        if (&block != open) {
            sqlite3_blob *opened = nullptr;
            const int result =
                blob ? sqlite3_blob_reopen(blob.get(), block.rowId)
                     : sqlite3_blob_open(connection, "main", "history_blocks", "sample_rows", block.rowId, 0, &opened);
            // Owned before the result is looked at, so that a throw still closes whatever handle
            // there is.
            if (!blob) blob.reset(opened);
            if (result != SQLITE_OK) throw ArchiveFailure{QString::fromUtf8(sqlite3_errmsg(connection))};
            open = &block;
            // The rows follow a part whose length depends on the number of runs. Comparing the
            // whole length first makes sure that the offsets computed below fall on row borders.
            if (static_cast<std::size_t>(sqlite3_blob_bytes(blob.get())) !=
                HistoryRowsOffset(block.runs) + block.rows * kHistoryRowBytes)
                throw Damaged(block.firstTime);
        }
        bytes.resize((piece.end - piece.first) * kHistoryRowBytes);
        // Rows have a fixed size, so the piece is reached directly, without reading the rows
        // before it.
        if (sqlite3_blob_read(blob.get(), bytes.data(), static_cast<int>(bytes.size()),
                              static_cast<int>(HistoryRowsOffset(block.runs) + piece.first * kHistoryRowBytes)) !=
            SQLITE_OK)
            throw ArchiveFailure{QString::fromUtf8(sqlite3_errmsg(connection))};
        for (std::size_t row = piece.first; row < piece.end; ++row)
            Take(piece, row, bytes.data() + (row - piece.first) * kHistoryRowBytes, *out++);
    }
}

void HistoryOverview::ReadPostgres(std::span<const Piece> pieces, LoggerSample *out) const {
    // One statement for them all, the pieces as a list of numbers this code wrote.
    std::string wanted;
    // Each entry holds the piece's number, its block's first time, a start position and a length
    // in bytes. SQL's substring counts from 1, hence the + 1: if the rows began at byte 40 and
    // took 10 bytes each, piece [3, 5) would ask for 20 bytes from 71.
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece &piece = pieces[k];
        wanted += (k ? ",(" : "(") + std::to_string(k) + "::bigint," + std::to_string(piece.block->firstTime) +
                  "::bigint," +
                  std::to_string(HistoryRowsOffset(piece.block->runs) + piece.first * kHistoryRowBytes + 1) + "," +
                  std::to_string((piece.end - piece.first) * kHistoryRowBytes) + ")";
    }
    const PostgresBinaryRows read(m_archive->Database(),
                                  "SELECT w.k, octet_length(b.sample_rows)::bigint, "
                                  "substring(b.sample_rows FROM w.at FOR w.bytes) FROM (VALUES " +
                                      wanted +
                                      ") AS w (k, first_time, at, bytes) "
                                      "JOIN history_blocks b ON b.logger_id = $1 AND b.first_time = w.first_time "
                                      "ORDER BY w.k",
                                  {std::to_string(m_loggerId)});
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece &piece = pieces[k];
        const Block &block = *piece.block;
        const int row = static_cast<int>(k);
        // The join drops a piece whose block is not found, which shifts the later ones up: with
        // piece 1 of three gone, row 1 carries number 2 and fails here.
        if (row >= read.Count() || read.Integer(row, 0) != static_cast<int64_t>(k) ||
            read.Integer(row, 1) != static_cast<int64_t>(HistoryRowsOffset(block.runs) + block.rows * kHistoryRowBytes))
            throw Damaged(block.firstTime);
        const QByteArrayView bytes = read.Bytes(row, 2);
        // substring gives fewer bytes when the value ends early, so the length is checked before
        // rows are decoded from it.
        if (static_cast<std::size_t>(bytes.size()) != (piece.end - piece.first) * kHistoryRowBytes)
            throw Damaged(block.firstTime);
        for (std::size_t r = piece.first; r < piece.end; ++r)
            Take(piece, r, bytes.data() + (r - piece.first) * kHistoryRowBytes, *out++);
    }
}

std::vector<LoggerSample> HistoryOverview::ReadSamples(std::span<const SampleRange> ranges) const {
    const std::vector<Piece> pieces = PiecesOf(ranges);
    std::size_t count = 0;
    for (const Piece &piece : pieces) count += piece.end - piece.first;
    std::vector<LoggerSample> samples(count);
    // Without pieces the PostgreSQL statement would have an empty VALUES list, which is not valid
    // SQL.
    if (pieces.empty()) return samples;
    if (m_archive->Engine() == ArchiveEngine::kSqlite)
        ReadSqlite(pieces, samples.data());
    else
        ReadPostgres(pieces, samples.data());
    return samples;
}
