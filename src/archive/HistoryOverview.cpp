// SPDX-License-Identifier: MIT
#include "archive/HistoryOverview.h"

#include <sqlite3.h>

#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <limits>

#include "archive/AuditTrail.h"
#include "archive/ReadSnapshot.h"
#include "archive/SqlStatements.h"
#include "datafile/IsoTime.h"

namespace {

ArchiveFailure Damaged(int64_t firstTime) {
    return {QStringLiteral("the block of its history from %1 is damaged")
                .arg(QString::fromStdString(IsoTime(firstTime, false)))};
}

sqlite3 *SqliteConnection(const QSqlDatabase &database) {
    const QVariant handle = database.driver()->handle();
    if (QByteArrayView(handle.typeName()) != "sqlite3*")
        throw ArchiveFailure{QStringLiteral("the SQLite driver gives no connection to read from")};
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// Closes an open blob.
struct BlobCloser {
    void operator()(sqlite3_blob *blob) const { sqlite3_blob_close(blob); }
};

}  // namespace

HistoryOverview::HistoryOverview(std::unique_ptr<Archive> archive, int64_t loggerId)
    : m_archive(std::move(archive)), m_loggerId(loggerId) {
    // SQLite finds a row deep in a block by following the block's chain of pages from its start:
    // mapped, that touches a few bytes of each page instead of copying it.
    if (m_archive->Engine() == ArchiveEngine::kSqlite)
        RunSql(m_archive->Database(), QStringLiteral("PRAGMA mmap_size = %1").arg(qint64{1} << 30));
    m_snapshot = std::make_unique<ReadSnapshot>(*m_archive);
    const QSqlDatabase database = m_archive->Database();
    const std::vector<HistoryBlockRuns> runs = HistoryRunsBetween(
        database, loggerId, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    OutlineBlocks(database, loggerId, {}, runs, m_outline);
    const bool sqlite = m_archive->Engine() == ArchiveEngine::kSqlite;
    QSqlQuery stretches =
        RunSql(database,
               QStringLiteral("SELECT b.first_time, b.sample_count, %1, s.stretches FROM history_blocks b "
                              "LEFT JOIN history_stretches s ON s.logger_id = b.logger_id AND s.first_time = b.first_time "
                              "WHERE b.logger_id = ? ORDER BY b.first_time")
                   .arg(sqlite ? QStringLiteral("b.rowid") : QStringLiteral("0")),
               {static_cast<qlonglong>(loggerId)});
    std::size_t firstSample = 0;
    for (const HistoryBlockRuns &block : runs) {
        if (!stretches.next() || stretches.value(0).toLongLong() != block.firstTime) throw Damaged(block.firstTime);
        const int64_t rows = stretches.value(1).toLongLong();
        if (rows <= 0) throw Damaged(block.firstTime);
        if (stretches.value(3).isNull())
            throw ArchiveFailure{QStringLiteral("the block of its history from %1 has no stretches kept")
                                     .arg(QString::fromStdString(IsoTime(block.firstTime, false)))};
        Block &kept = m_blocks.emplace_back();
        kept.firstSample = firstSample;
        kept.rows = static_cast<std::size_t>(rows);
        kept.firstTime = block.firstTime;
        kept.runs = block.runs.size();
        kept.rowId = stretches.value(2).toLongLong();
        kept.stretches = DecodeHistoryStretches(stretches.value(3).toByteArray(), kept.rows, block.firstTime);
        firstSample += kept.rows;
    }
    if (stretches.next() || firstSample != m_outline.samples)
        throw ArchiveFailure{QStringLiteral("the blocks of its history do not match their runs")};
    stretches.finish();
    m_chainHead = AuditChainHead(database).Text();
}

HistoryOverview::~HistoryOverview() = default;

std::vector<HistoryOverview::Piece> HistoryOverview::PiecesOf(std::span<const SampleRange> ranges) const {
    std::vector<Piece> pieces;
    for (const SampleRange &range : ranges) {
        if (range.first >= range.end || range.end > m_outline.samples)
            throw ArchiveFailure{QStringLiteral("samples asked for lie outside the history")};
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

void HistoryOverview::Take(const Piece &piece, std::size_t row, const char *bytes, LoggerSample &out) const {
    const PackedRow packed = DecodePackedRow(bytes);
    const std::size_t index = piece.block->firstSample + row;
    // The segment that holds the row says its time: a block rewritten since would not agree.
    auto segment = std::upper_bound(m_outline.segments.begin(), m_outline.segments.end(), index,
                                    [](std::size_t at, const DataSegment &s) { return at < s.firstSample; });
    --segment;
    if (piece.block->firstTime + packed.offset != segment->TimeOf(index - segment->firstSample) ||
        (row == 0 && packed.offset != 0))
        throw Damaged(piece.block->firstTime);
    out = packed.values;
}

void HistoryOverview::ReadSqlite(std::span<const Piece> pieces, LoggerSample *out) const {
    sqlite3 *connection = SqliteConnection(m_archive->Database());
    std::unique_ptr<sqlite3_blob, BlobCloser> blob;
    const Block *open = nullptr;
    std::vector<char> bytes;
    for (const Piece &piece : pieces) {
        const Block &block = *piece.block;
        if (&block != open) {
            sqlite3_blob *opened = nullptr;
            const int result = blob ? sqlite3_blob_reopen(blob.get(), block.rowId)
                                    : sqlite3_blob_open(connection, "main", "history_blocks", "sample_rows",
                                                        block.rowId, 0, &opened);
            if (!blob) blob.reset(opened);
            if (result != SQLITE_OK) throw ArchiveFailure{QString::fromUtf8(sqlite3_errmsg(connection))};
            open = &block;
            if (static_cast<std::size_t>(sqlite3_blob_bytes(blob.get())) !=
                HistoryRowsOffset(block.runs) + block.rows * kHistoryRowBytes)
                throw Damaged(block.firstTime);
        }
        bytes.resize((piece.end - piece.first) * kHistoryRowBytes);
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
    QStringList wanted;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece &piece = pieces[k];
        wanted << QStringLiteral("(%1::bigint, %2::bigint, %3, %4)")
                      .arg(k)
                      .arg(piece.block->firstTime)
                      .arg(HistoryRowsOffset(piece.block->runs) + piece.first * kHistoryRowBytes + 1)
                      .arg((piece.end - piece.first) * kHistoryRowBytes);
    }
    QSqlQuery read = RunSql(m_archive->Database(),
                            QStringLiteral("SELECT w.k, octet_length(b.sample_rows), "
                                           "substring(b.sample_rows FROM w.at FOR w.bytes) "
                                           "FROM (VALUES %1) AS w (k, first_time, at, bytes) "
                                           "JOIN history_blocks b ON b.logger_id = ? AND b.first_time = w.first_time "
                                           "ORDER BY w.k")
                                .arg(wanted.join(QLatin1Char(','))),
                            {static_cast<qlonglong>(m_loggerId)});
    for (const Piece &piece : pieces) {
        const Block &block = *piece.block;
        if (!read.next() || read.value(1).toULongLong() != HistoryRowsOffset(block.runs) + block.rows * kHistoryRowBytes)
            throw Damaged(block.firstTime);
        const QByteArray bytes = read.value(2).toByteArray();
        if (static_cast<std::size_t>(bytes.size()) != (piece.end - piece.first) * kHistoryRowBytes)
            throw Damaged(block.firstTime);
        for (std::size_t row = piece.first; row < piece.end; ++row)
            Take(piece, row, bytes.constData() + (row - piece.first) * kHistoryRowBytes, *out++);
    }
}

std::vector<LoggerSample> HistoryOverview::ReadSamples(std::span<const SampleRange> ranges) const {
    const std::vector<Piece> pieces = PiecesOf(ranges);
    std::size_t count = 0;
    for (const Piece &piece : pieces) count += piece.end - piece.first;
    std::vector<LoggerSample> samples(count);
    if (pieces.empty()) return samples;
    if (m_archive->Engine() == ArchiveEngine::kSqlite)
        ReadSqlite(pieces, samples.data());
    else
        ReadPostgres(pieces, samples.data());
    return samples;
}
