// SPDX-License-Identifier: MIT
#include "archive/HistoryBlocks.h"

#include <QVariant>
#include <algorithm>
#include <cstring>
#include <limits>

#include "archive/HistoryStretches.h"
#include "archive/LittleEndian.h"
#include "archive/SqlStatements.h"
#include "datafile/IsoTime.h"

// A block, all little-endian: a head of 16 bytes (the first row's time as int64, the number of
// runs, the number of rows), its runs of 16 bytes (the run's first row, the download its rows
// come from as int64, the first row's index in that download's file), then its rows of 16 bytes
// (seconds after the first row's time, temperature, humidity, flags). A run is rows that come
// one after another from one file, as nearly all do: half the bytes of a row that names its source.

namespace {

// Packs a logger's samples into binary blocks, stores them in history_blocks and reads them back
// row by row. On the way in, SampleRow becomes HistoryRow, and InsertBlocks cuts the rows into
// blocks, encodes them and files each run table in a column beside its block. On the way out,
// HistoryBlockReader walks the bytes for both DecodeHistoryBlock and HistoryBlockCursor. Adding to
// a history does not patch a block in place: the blocks concerned are decoded, merged with the new
// rows, deleted and inserted again, which is why the caller's transaction must enclose it.
constexpr std::size_t kHeadBytes = 16;
constexpr std::size_t kRunBytes = 16;
constexpr std::size_t kRowBytes = 16;

template <typename T>
void Put(char *at, T value) {
    PutLittleEndian(at, value);
}

template <typename T>
T Get(const char *at) {
    return GetLittleEndian<T>(at);
}

QString TimeName(int64_t time) { return QString::fromStdString(IsoTime(time, false)); }

ArchiveFailure Damaged(int64_t firstTime) {
    return {QStringLiteral("the block of its history from %1 is damaged").arg(TimeName(firstTime))};
}

}  // namespace

// Reads one block's rows in order, checking as it goes that they are what the block says.
class HistoryBlockReader {
public:
    // `firstTime` only names the block in a failure.
    HistoryBlockReader(QByteArrayView bytes, int64_t firstTime) : m_bytes(bytes), m_firstTime(firstTime) {
        // Get does not check bounds, so the head must be known to be there before its fields are
        // read.
        if (static_cast<std::size_t>(bytes.size()) < kHeadBytes) throw Damaged(firstTime);
        m_baseTime = Get<int64_t>(bytes.data());
        m_runs = Get<uint32_t>(bytes.data() + 8);
        m_rows = Get<uint32_t>(bytes.data() + 12);
        // The size must match the counts exactly: one run and three rows take 16 + 16 + 48 = 80
        // bytes. RunStart(0) comes last because it reads the run table, which only the size check
        // before it shows to be present.
        if (m_rows == 0 || m_runs == 0 || m_runs > m_rows ||
            static_cast<std::size_t>(bytes.size()) != kHeadBytes + m_runs * kRunBytes + m_rows * kRowBytes ||
            RunStart(0) != 0)
            throw Damaged(firstTime);
        m_rowData = bytes.data() + kHeadBytes + m_runs * kRunBytes;
    }

    std::size_t Rows() const { return m_rows; }
    // A view into the block's bytes, not a copy; InsertBlocks stores exactly these bytes in the
    // runs column.
    QByteArrayView RunTable() const { return m_bytes.sliced(kHeadBytes, m_runs * kRunBytes); }
    // Leaves the position of Next alone, so the cursor can check a block's first and last times
    // before reading its rows. `row` must be below Rows().
    int64_t TimeOf(std::size_t row) const { return m_baseTime + Get<uint32_t>(m_rowData + row * kRowBytes); }

    // The next row; only while rows remain.
    HistoryRow Next() {
        // Moves on to the run that holds row m_next. With runs starting at rows 0 and 5, rows 0 to
        // 4 use the first, and reading row 5 steps to the second.
        while (m_run + 1 < m_runs && RunStart(m_run + 1) <= m_next) {
            ++m_run;
            if (RunStart(m_run) != m_next) throw Damaged(m_firstTime);  // runs in order, none empty
        }
        const char *run = m_bytes.data() + kHeadBytes + m_run * kRunBytes;
        const char *at = m_rowData + m_next * kRowBytes;
        // A row's index in its file is not stored but counted from its run: in a run that starts
        // at row 5 with index 40, row 7 has index 42.
        HistoryRow row{m_baseTime + Get<uint32_t>(at),
                       {Get<float>(at + 4), Get<float>(at + 8), Get<uint32_t>(at + 12)},
                       Get<int64_t>(run + 4),
                       int64_t{Get<uint32_t>(run + 12)} + static_cast<int64_t>(m_next - RunStart(m_run))};
        ++m_next;
        return row;
    }
    bool AtEnd() const { return m_next == m_rows; }

private:
    std::size_t RunStart(std::size_t run) const { return Get<uint32_t>(m_bytes.data() + kHeadBytes + run * kRunBytes); }

    // Not owned: the bytes must outlive the reader, since m_rowData points into them too.
    QByteArrayView m_bytes;
    int64_t m_firstTime;
    int64_t m_baseTime = 0;
    std::size_t m_runs = 0;
    std::size_t m_rows = 0;
    const char *m_rowData = nullptr;
    std::size_t m_run = 0;
    std::size_t m_next = 0;
};

namespace {

// Drops the variant, so callers pass only rows of variant 0.
HistoryRow HistoryRowOf(const SampleRow &row) {
    return {row.time, SampleOf(row.values), row.downloadId, row.sourceIndex};
}

// Only the source counts, not the time: a pause between samples does not end a run. Index 41 after
// 40 of the same download continues it; 42 after 40, or another download, starts a new one.
bool ContinuesRun(const HistoryRow &before, const HistoryRow &row) {
    return row.downloadId == before.downloadId && row.sourceIndex == before.sourceIndex + 1;
}

// The blocks that hold any time between first and last.
const char kOverlapping[] = "logger_id = ? AND last_time >= ? AND first_time <= ?";

// The values in the order of kOverlapping's placeholders: `first` is compared with a block's
// last_time and `last` with its first_time, so a block that merely reaches into the period counts
// as well.
QVariantList Overlap(int64_t loggerId, int64_t first, int64_t last) {
    return {static_cast<qlonglong>(loggerId), static_cast<qlonglong>(first), static_cast<qlonglong>(last)};
}

// Rows in time order as blocks: each full, or ended where the next row lies 2^32 s on; with their
// stretches, once the archive keeps them.
void InsertBlocks(const QSqlDatabase &database, int64_t loggerId, std::span<const HistoryRow> rows,
                  bool withStretches) {
    std::size_t start = 0;
    // Fills each block as far as it goes: 40000 closely spaced rows become blocks of 16384, 16384
    // and 7232. The time limit keeps a row's offset from the block's first row within 32 bits. No
    // rows, no blocks.
    while (start < rows.size()) {
        std::size_t end = start + 1;
        while (end < rows.size() && end - start < kHistoryBlockRows &&
               rows[end].time - rows[start].time <= int64_t{std::numeric_limits<uint32_t>::max()})
            ++end;
        const std::span<const HistoryRow> block = rows.subspan(start, end - start);
        const QByteArray bytes = EncodeHistoryBlock(block);
        // The runs column is cut from the encoded bytes themselves, because NextBlock later
        // compares the two byte for byte and takes a difference for damage.
        RunSql(database,
               QStringLiteral("INSERT INTO history_blocks (logger_id, first_time, last_time, sample_count, "
                              "sample_rows, runs) VALUES (?, ?, ?, ?, ?, ?)"),
               {static_cast<qlonglong>(loggerId), static_cast<qlonglong>(block.front().time),
                static_cast<qlonglong>(block.back().time), static_cast<int>(block.size()), bytes,
                HistoryBlockReader(bytes, block.front().time).RunTable().toByteArray()});
        if (withStretches) InsertHistoryStretches(database, loggerId, block);
        start = end;
    }
}

}  // namespace

// For a block of two runs the rows begin at 16 + 32 = byte 48.
std::size_t HistoryRowsOffset(std::size_t runs) { return kHeadBytes + runs * kRunBytes; }

// `at` must point at 16 readable bytes. The time stays an offset, to which the caller adds the
// block's first time; the row's source is known only from the runs.
PackedRow DecodePackedRow(const char *at) {
    return {Get<uint32_t>(at), {Get<float>(at + 4), Get<float>(at + 8), Get<uint32_t>(at + 12)}};
}

// `rows` must not be empty, as the first row gives the base time. Finding the runs first settles
// the size, so head, runs and rows can then be written straight through.
QByteArray EncodeHistoryBlock(std::span<const HistoryRow> rows) {
    std::vector<std::size_t> runStarts;
    // Rows with indexes 5, 6, 7 of one download followed by 0, 1 of another give the run starts 0
    // and 3.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || !ContinuesRun(rows[i - 1], rows[i])) runStarts.push_back(i);
    // The bytes start out uninitialised, so this sum must be exactly what the loops below write:
    // five rows in two runs take 16 + 32 + 80 = 128.
    QByteArray bytes(static_cast<qsizetype>(kHeadBytes + runStarts.size() * kRunBytes + rows.size() * kRowBytes),
                     Qt::Uninitialized);
    char *at = bytes.data();
    Put(at, rows.front().time);
    Put(at + 8, static_cast<uint32_t>(runStarts.size()));
    Put(at + 12, static_cast<uint32_t>(rows.size()));
    at += kHeadBytes;
    for (const std::size_t start : runStarts) {
        Put(at, static_cast<uint32_t>(start));
        Put(at + 4, rows[start].downloadId);
        // Only 32 bits are kept of the index, so it has to be below 2^32.
        Put(at + 12, static_cast<uint32_t>(rows[start].sourceIndex));
        at += kRunBytes;
    }
    for (const HistoryRow &row : rows) {
        // Unsigned: a row earlier than the first, or 2^32 s or more after it, would wrap to a
        // wrong offset. Callers keep the order, and InsertBlocks the distance.
        Put(at, static_cast<uint32_t>(row.time - rows.front().time));
        Put(at + 4, row.values.temperatureC);
        Put(at + 8, row.values.humidity);
        Put(at + 12, row.values.flags);
        at += kRowBytes;
    }
    return bytes;
}

std::vector<HistoryRow> DecodeHistoryBlock(QByteArrayView bytes) {
    // The time is read here only to name the block should it prove damaged; with fewer than eight
    // bytes there is none to read, and 0 stands in.
    HistoryBlockReader reader(bytes, bytes.size() >= 8 ? Get<int64_t>(bytes.data()) : 0);
    std::vector<HistoryRow> rows;
    rows.reserve(reader.Rows());
    while (!reader.AtEnd()) {
        rows.push_back(reader.Next());
        // The reader does not compare times itself, and the merge in AddToHistoryBlocks needs them
        // in order.
        if (rows.size() > 1 && rows[rows.size() - 2].time >= rows.back().time) throw Damaged(rows.front().time);
    }
    return rows;
}

void AddToHistoryBlocks(const QSqlDatabase &database, int64_t loggerId, std::span<const SampleRow> added) {
    std::vector<HistoryRow> adding;
    for (const SampleRow &row : added)
        if (row.variant == 0) adding.push_back(HistoryRowOf(row));
    // Besides saving work, this guards the front() and back() calls below.
    if (adding.empty()) return;
    const auto byTime = [](const HistoryRow &a, const HistoryRow &b) { return a.time < b.time; };
    // Both inputs of the merge below must be sorted by time.
    std::stable_sort(adding.begin(), adding.end(), byTime);
    // The blocks the new rows fall among are written again with them, and so is the block before
    // them while it has room, so that a logger downloaded every day fills blocks instead of adding
    // one for each download.
    int64_t from = adding.front().time;
    // Looks for the nearest block that ends before the new rows. Moving `from` back to its first
    // time is enough to bring it into the overlap: a block of 10000 rows then takes 2000 more,
    // while a full one is left untouched.
    QSqlQuery before = RunSql(database,
                              QStringLiteral("SELECT first_time, sample_count FROM history_blocks "
                                             "WHERE logger_id = ? AND last_time < ? ORDER BY first_time DESC LIMIT 1"),
                              {static_cast<qlonglong>(loggerId), static_cast<qlonglong>(from)});
    if (before.next() && before.value(1).toLongLong() < static_cast<qlonglong>(kHistoryBlockRows))
        from = before.value(0).toLongLong();
    before.finish();
    const QVariantList overlap = Overlap(loggerId, from, adding.back().time);
    std::vector<HistoryRow> held;
    QSqlQuery blocks =
        RunSql(database,
               QStringLiteral("SELECT sample_rows FROM history_blocks WHERE %1 ORDER BY first_time").arg(kOverlapping),
               overlap);
    // Blocks come by first time and do not overlap one another, so appending their rows leaves
    // `held` sorted.
    while (blocks.next()) {
        const std::vector<HistoryRow> rows = DecodeHistoryBlock(blocks.value(0).toByteArray());
        held.insert(held.end(), rows.begin(), rows.end());
    }
    std::vector<HistoryRow> merged(held.size() + adding.size());
    std::merge(held.begin(), held.end(), adding.begin(), adding.end(), merged.begin(), byTime);
    // After the merge equal times are neighbours, so one pass finds them. This catches a new row
    // at a time already held as well as two new rows at one time, and throws before anything is
    // deleted.
    const auto twice = std::adjacent_find(merged.begin(), merged.end(),
                                          [](const HistoryRow &a, const HistoryRow &b) { return a.time == b.time; });
    if (twice != merged.end())
        throw ArchiveFailure{QStringLiteral("the history of logger %1 would hold two first samples at %2 "
                                            "(damaged; see archive verify)")
                                 .arg(loggerId)
                                 .arg(TimeName(twice->time))};
    // Must run before the blocks are deleted, since the subquery finds the stretches through them.
    // The logger's id is bound twice: once for the outer condition, once at the head of the
    // overlap values.
    RunSql(database,
           QStringLiteral("DELETE FROM history_stretches WHERE logger_id = ? AND first_time IN "
                          "(SELECT first_time FROM history_blocks WHERE %1)")
               .arg(kOverlapping),
           QVariantList{static_cast<qlonglong>(loggerId)} + overlap);
    RunSql(database, QStringLiteral("DELETE FROM history_blocks WHERE %1").arg(kOverlapping), overlap);
    // Cuts anew from the first merged row: 16000 held and 1000 added become blocks of 16384 and
    // 616.
    InsertBlocks(database, loggerId, merged, true);
}

void FillHistoryBlocks(const QSqlDatabase &database) {
    QSqlQuery loggers = RunSql(database, QStringLiteral("SELECT DISTINCT logger_id FROM samples ORDER BY logger_id"));
    std::vector<int64_t> ids;
    while (loggers.next()) ids.push_back(loggers.value(0).toLongLong());
    // One logger's rows are in memory at a time. InsertBlocks relies on StoredRowsBetween giving
    // them in time order, and is told here to write no stretches.
    for (const int64_t id : ids) {
        std::vector<HistoryRow> rows;
        for (const SampleRow &row :
             StoredRowsBetween(database, id, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()))
            if (row.variant == 0) rows.push_back(HistoryRowOf(row));
        InsertBlocks(database, id, rows, false);
    }
}

HistoryBlockCursor::HistoryBlockCursor(const QSqlDatabase &database, int64_t loggerId, int64_t first, int64_t last,
                                       bool checkStretches)
    : m_database(database), m_loggerId(loggerId), m_first(first), m_last(last), m_checkStretches(checkStretches) {}

// An upper bound, since blocks at the edges count whole. COALESCE turns the NULL that SUM gives
// for no blocks into 0.
std::size_t HistoryBlockCursor::RowsAtMost() const {
    return SqlValue(m_database,
                    QStringLiteral("SELECT COALESCE(SUM(sample_count), 0) FROM history_blocks WHERE %1")
                        .arg(QLatin1StringView(kOverlapping)),
                    Overlap(m_loggerId, m_first, m_last))
        .toULongLong();
}

// Defined here because the header only declares HistoryBlockReader, and unique_ptr needs the
// complete type to delete it.
HistoryBlockCursor::~HistoryBlockCursor() = default;

bool HistoryBlockCursor::FetchBlocks() {
    constexpr int kBlocksAtATime = 4;
    QVariantList values = Overlap(m_loggerId, m_first, m_last);
    QString after;
    // Goes on after the last key fetched. The extra value is appended last because its placeholder
    // ends the WHERE clause.
    if (m_lastFetched) {
        after = QStringLiteral(" AND first_time > ?");
        values.append(static_cast<qlonglong>(*m_lastFetched));
    }
    // The stretches come from a subquery rather than a join, so that a block without any is still
    // returned, with NULL in column 5.
    QSqlQuery blocks =
        RunSql(m_database,
               QStringLiteral("SELECT first_time, last_time, sample_count, sample_rows, runs%4 FROM history_blocks b "
                              "WHERE %1%2 ORDER BY first_time LIMIT %3")
                   .arg(QLatin1StringView(kOverlapping), after)
                   .arg(kBlocksAtATime)
                   .arg(m_checkStretches ? QStringLiteral(", (SELECT s.stretches FROM history_stretches s WHERE "
                                                          "s.logger_id = b.logger_id AND s.first_time = b.first_time)")
                                         : QString()),
               values);
    while (blocks.next()) {
        m_fetched.push_back({blocks.value(0).toLongLong(), blocks.value(1).toLongLong(), blocks.value(2).toLongLong(),
                             blocks.value(3).toByteArray(), blocks.value(4).toByteArray(), std::nullopt});
        if (m_checkStretches && !blocks.value(5).isNull()) m_fetched.back().stretches = blocks.value(5).toByteArray();
        m_lastFetched = m_fetched.back().firstTime;
    }
    return !m_fetched.empty();
}

bool HistoryBlockCursor::NextBlock() {
    // The block being read stays at the front of the queue because m_block only views its bytes;
    // it is dropped here, once read to its end. Its stretches are compared just before that, and
    // only the first mismatch is kept.
    if (!m_fetched.empty()) {  // the block just read
        const Block &read = m_fetched.front();
        if (m_checkStretches && !m_damagedStretches && !KeptStretchesMatch(read.bytes, read.stretches))
            m_damagedStretches = read.firstTime;
        m_fetched.pop_front();
    }
    if (m_fetched.empty() && !FetchBlocks()) {
        m_block.reset();
        return false;
    }
    const Block &block = m_fetched.front();
    // The reader's constructor refuses a block without rows, so asking for the time of row Rows()
    // - 1 below is valid.
    m_block = std::make_unique<HistoryBlockReader>(block.bytes, block.firstTime);
    // What the table says of a block must be what it holds.
    if (block.count != static_cast<int64_t>(m_block->Rows()) || m_block->TimeOf(0) != block.firstTime ||
        m_block->TimeOf(m_block->Rows() - 1) != block.lastTime || m_block->RunTable() != block.runs)
        throw Damaged(block.firstTime);
    return true;
}

// The pointer is to m_row, which the next call overwrites, so a caller that keeps a row must copy
// it.
const HistoryRow *HistoryBlockCursor::Next() {
    for (;;) {
        while (m_block && !m_block->AtEnd()) {
            m_row = m_block->Next();
            // m_previousTime carries over from block to block, so this also catches blocks that
            // overlap. Rows before m_first are checked too, then skipped.
            if (m_previousTime && m_row.time <= *m_previousTime) throw Damaged(m_fetched.front().firstTime);
            m_previousTime = m_row.time;
            if (m_row.time < m_first) continue;
            if (m_row.time > m_last) return nullptr;
            return &m_row;
        }
        if (!NextBlock()) return nullptr;
    }
}

// Reads the runs column alone and leaves the rows unread. Blocks at the edges give their runs
// whole, so these may reach beyond `first` and `last`.
std::vector<HistoryBlockRuns> HistoryRunsBetween(const QSqlDatabase &database, int64_t loggerId, int64_t first,
                                                 int64_t last) {
    QSqlQuery blocks = RunSql(database,
                              QStringLiteral("SELECT first_time, last_time, sample_count, runs FROM history_blocks "
                                             "WHERE %1 ORDER BY first_time")
                                  .arg(QLatin1StringView(kOverlapping)),
                              Overlap(loggerId, first, last));
    std::vector<HistoryBlockRuns> found;
    while (blocks.next()) {
        HistoryBlockRuns &block = found.emplace_back();
        block.firstTime = blocks.value(0).toLongLong();
        block.lastTime = blocks.value(1).toLongLong();
        const int64_t rows = blocks.value(2).toLongLong();
        const QByteArray runs = blocks.value(3).toByteArray();
        // The division drops a remainder, and multiplying back reveals it: 40 bytes give a count
        // of 2, but 2 * 16 is 32, so the block is reported as damaged.
        const auto count = static_cast<std::size_t>(runs.size()) / kRunBytes;
        if (rows <= 0 || count == 0 || static_cast<std::size_t>(runs.size()) != count * kRunBytes)
            throw Damaged(block.firstTime);
        for (std::size_t k = 0; k < count; ++k) {
            const char *run = runs.constData() + k * kRunBytes;
            const int64_t start = Get<uint32_t>(run);
            // A run's length is the distance to the next run's start, or to the row count for the
            // last: starts 0 and 5 in a block of 12 rows give runs of 5 and 7.
            const int64_t end = k + 1 < count ? int64_t{Get<uint32_t>(run + kRunBytes)} : rows;
            if ((k == 0 && start != 0) || end <= start) throw Damaged(block.firstTime);
            block.runs.push_back({Get<int64_t>(run + 4), int64_t{Get<uint32_t>(run + 12)}, end - start});
        }
    }
    return found;
}

// The table names become part of the statement's text, as SQL cannot bind them as values.
void CopyHistoryBlocksWithRuns(const QSqlDatabase &database, const QString &from, const QString &to) {
    // One block at a time: an archive of many loggers' years holds gigabytes of them.
    QSqlQuery keys = RunSql(database, QStringLiteral("SELECT logger_id, first_time FROM %1").arg(from));
    std::vector<std::pair<qlonglong, qlonglong>> blocks;
    while (keys.next()) blocks.emplace_back(keys.value(0).toLongLong(), keys.value(1).toLongLong());
    keys.finish();
    for (const auto &[logger, firstTime] : blocks) {
        QSqlQuery block = RunSql(database,
                                 QStringLiteral("SELECT last_time, sample_count, sample_rows FROM %1 "
                                                "WHERE logger_id = ? AND first_time = ?")
                                     .arg(from),
                                 {logger, firstTime});
        if (!block.next()) continue;
        const QVariant lastTime = block.value(0);
        const QVariant count = block.value(1);
        const QByteArray bytes = block.value(2).toByteArray();
        // The values were taken out first, since a finished query no longer gives them.
        block.finish();
        // A damaged block gets no runs and stays as it was, for verify to name rather than the
        // archive refusing to open.
        QByteArray runs("");  // empty, not NULL
        // Only the reader's constructor judges the block here, by its size, its counts and its
        // first run's start; the rows are copied without being read.
        try {
            runs = HistoryBlockReader(bytes, firstTime).RunTable().toByteArray();
        } catch (const ArchiveFailure &) {
        }
        RunSql(database,
               QStringLiteral("INSERT INTO %1 (logger_id, first_time, last_time, sample_count, runs, sample_rows) "
                              "VALUES (?, ?, ?, ?, ?, ?)")
                   .arg(to),
               {logger, firstTime, lastTime, count, runs, bytes});
    }
}
