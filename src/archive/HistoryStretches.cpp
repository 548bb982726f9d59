// SPDX-License-Identifier: MIT
#include "archive/HistoryStretches.h"

#include <QVariant>
#include <algorithm>

#include "archive/LittleEndian.h"
#include "archive/SqlStatements.h"
#include "datafile/IsoTime.h"

// A block's stretches, all little-endian, 22 bytes each in row order: for temperature then
// humidity, the lowest and highest values as floats, the rows (from the stretch's first) where
// each first occurs and whether every value can be drawn, a byte each.

namespace {

// Boils each run of a block's rows down to the extremes of its two quantities and keeps them as
// one byte string per block in history_stretches, keyed by logger and first time. Rows go through
// StretchesOf, which scans a run once per quantity, and EncodeHistoryStretches before they are
// inserted. Decoding goes the other way and refuses bytes whose length or places do not fit the
// block's row count. KeptStretchesMatch recomputes and compares whole byte strings, so the same
// rows must encode to the same bytes.
constexpr std::size_t kQuantityBytes = 11;
constexpr std::size_t kStretchBytes = 2 * kQuantityBytes;

ArchiveFailure Damaged(int64_t firstTime) {
    return {QStringLiteral("the stretches kept of the block of its history from %1 are damaged")
                .arg(QString::fromStdString(IsoTime(firstTime, false)))};
}

// As the chart scans a stretch: the first lowest and highest, NaN never either.
template <float LoggerSample::*Value>
StoredExtremes Scan(std::span<const HistoryRow> rows) {
    // Needs at least one row: the first one seeds both extremes at place 0.
    StoredExtremes found{rows.front().values.*Value, rows.front().values.*Value, 0, 0, true};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const float v = rows[k].values.*Value;
        if constexpr (Value == &LoggerSample::temperatureC)
            found.drawable = found.drawable && IsValidTemperature(v);
        else
            found.drawable = found.drawable && IsValidHumidity(v);
        // Strict comparisons keep the earlier place on a tie: 21.5, 20.0, 20.0 gives a low of 20.0
        // at place 1, not 2.
        if (v < found.low) found.low = v, found.lowAt = static_cast<uint8_t>(k);
        if (v > found.high) found.high = v, found.highAt = static_cast<uint8_t>(k);
    }
    return found;
}

void PutExtremes(char *at, const StoredExtremes &extremes) {
    PutLittleEndian(at, extremes.low);
    PutLittleEndian(at + 4, extremes.high);
    // A place is at most kHistoryStretchRows - 1, here 127, so it fits the byte.
    at[8] = static_cast<char>(extremes.lowAt);
    at[9] = static_cast<char>(extremes.highAt);
    at[10] = extremes.drawable ? 1 : 0;
}

// False for bytes no stretch of `rows` rows could hold.
bool GetExtremes(const char *at, std::size_t rows, StoredExtremes &extremes) {
    // Going through uint8_t keeps a byte above 127 from turning negative: 0xC8 is read as 200 and
    // then fails the range check below.
    extremes = {GetLittleEndian<float>(at), GetLittleEndian<float>(at + 4), static_cast<uint8_t>(at[8]),
                static_cast<uint8_t>(at[9]), at[10] == 1};
    // The flag's byte is checked itself, since the comparison with 1 above would quietly read a 2
    // as false.
    return extremes.lowAt < rows && extremes.highAt < rows && (at[10] == 0 || at[10] == 1);
}

}  // namespace

std::vector<StoredStretch> StretchesOf(std::span<const HistoryRow> rows) {
    std::vector<StoredStretch> stretches;
    // Rounds up for a shorter last stretch: 300 rows give (300 + 127) / 128 = 3, holding 128, 128
    // and 44 rows.
    stretches.reserve((rows.size() + kHistoryStretchRows - 1) / kHistoryStretchRows);
    for (std::size_t first = 0; first < rows.size(); first += kHistoryStretchRows) {
        const std::span<const HistoryRow> stretch =
            rows.subspan(first, std::min(kHistoryStretchRows, rows.size() - first));
        stretches.push_back({Scan<&LoggerSample::temperatureC>(stretch), Scan<&LoggerSample::humidity>(stretch)});
    }
    return stretches;
}

QByteArray EncodeHistoryStretches(std::span<const StoredStretch> stretches) {
    // The bytes may start uninitialized because the loop writes all 22 of each stretch; three
    // stretches fill 66.
    QByteArray bytes(static_cast<qsizetype>(stretches.size() * kStretchBytes), Qt::Uninitialized);
    char *at = bytes.data();
    for (const StoredStretch &stretch : stretches) {
        PutExtremes(at, stretch.temperature);
        PutExtremes(at + kQuantityBytes, stretch.humidity);
        at += kStretchBytes;
    }
    return bytes;
}

std::vector<StoredStretch> DecodeHistoryStretches(QByteArrayView bytes, std::size_t rows, int64_t firstTime) {
    const std::size_t count = (rows + kHistoryStretchRows - 1) / kHistoryStretchRows;
    // The length must match exactly before any byte is read; a block of 300 rows takes 66 bytes
    // and nothing else.
    if (static_cast<std::size_t>(bytes.size()) != count * kStretchBytes) throw Damaged(firstTime);
    std::vector<StoredStretch> stretches(count);
    for (std::size_t k = 0; k < count; ++k) {
        const char *at = bytes.data() + k * kStretchBytes;
        // The rows this stretch really covers. For the third stretch of 300 rows that is 300 - 256
        // = 44, so a place of 44 or more there is damage although it would fit a full stretch.
        const std::size_t held = std::min(kHistoryStretchRows, rows - k * kHistoryStretchRows);
        if (!GetExtremes(at, held, stretches[k].temperature) ||
            !GetExtremes(at + kQuantityBytes, held, stretches[k].humidity))
            throw Damaged(firstTime);
    }
    return stretches;
}

void InsertHistoryStretches(const QSqlDatabase &database, int64_t loggerId, std::span<const HistoryRow> rows) {
    // The rows must not be empty, as the first one's time is the block's key.
    RunSql(database,
           QStringLiteral("INSERT INTO history_stretches (logger_id, first_time, stretches) VALUES (?, ?, ?)"),
           {static_cast<qlonglong>(loggerId), static_cast<qlonglong>(rows.front().time),
            EncodeHistoryStretches(StretchesOf(rows))});
}

void FillHistoryStretches(const QSqlDatabase &database) {
    // One block at a time: an archive of many loggers' years holds gigabytes of them.
    QSqlQuery keys = RunSql(database, QStringLiteral("SELECT logger_id, first_time FROM history_blocks"));
    // Only the keys are gathered here, and their query is finished before the first insert; each
    // block's bytes are then fetched in turn.
    std::vector<std::pair<qlonglong, qlonglong>> blocks;
    while (keys.next()) blocks.emplace_back(keys.value(0).toLongLong(), keys.value(1).toLongLong());
    keys.finish();
    for (const auto &[logger, firstTime] : blocks) {
        const QByteArray bytes = SqlValue(database,
                                          QStringLiteral("SELECT sample_rows FROM history_blocks "
                                                         "WHERE logger_id = ? AND first_time = ?"),
                                          {logger, firstTime})
                                     .toByteArray();
        std::vector<HistoryRow> rows;
        try {
            rows = DecodeHistoryBlock(bytes);
        } catch (const ArchiveFailure &) {
            // Only decoding is inside the try, so a failed insert still reaches the caller and
            // ends the fill.
            continue;
        }
        InsertHistoryStretches(database, logger, rows);
    }
}

bool KeptStretchesMatch(QByteArrayView rows, const std::optional<QByteArray> &kept) {
    // With nothing kept the answer is false before the rows are decoded, so damaged rows throw
    // only when there is something to compare.
    return kept && *kept == EncodeHistoryStretches(StretchesOf(DecodeHistoryBlock(rows)));
}

ArchiveFailure DamagedStretches(int64_t firstTime) { return Damaged(firstTime); }

void CheckNoStrayStretches(const QSqlDatabase &database, int64_t loggerId) {
    const QVariant stray = SqlValue(database,
                                    QStringLiteral("SELECT MIN(s.first_time) FROM history_stretches s WHERE "
                                                   "s.logger_id = ? AND NOT EXISTS (SELECT 1 FROM history_blocks b "
                                                   "WHERE b.logger_id = s.logger_id AND b.first_time = s.first_time)"),
                                    {static_cast<qlonglong>(loggerId)});
    // MIN yields NULL when no row matches, which is how the absence of strays shows.
    if (!stray.isNull()) throw Damaged(stray.toLongLong());
}
