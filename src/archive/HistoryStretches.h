// SPDX-License-Identifier: MIT
// What the chart draws of a history, kept beside its packed blocks: for every 128 consecutive rows of
// a block (counted from its first row, its last stretch perhaps shorter), per quantity, the lowest
// and highest values, where each first occurs and whether all of them can be drawn. A history of
// years is then drawn from a few megabytes instead of every sample, reading samples only where a
// pixel column begins. Verify checks them against the block's rows.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "archive/HistoryBlocks.h"
#include "archive/SqlStatements.h"

// Large enough that the chart's work is mostly a few hundred pieces read where its columns begin,
// not the stretches between them.
constexpr std::size_t kHistoryStretchRows = 128;
static_assert(kHistoryStretchRows <= 256, "a stretch keeps its places in a byte");

struct StoredExtremes {
    float low = 0;
    float high = 0;
    uint8_t lowAt = 0;  // from the stretch's first row
    uint8_t highAt = 0;
    bool drawable = true;  // every value a reading

    bool operator==(const StoredExtremes &) const = default;
};

struct StoredStretch {
    StoredExtremes temperature;
    StoredExtremes humidity;

    bool operator==(const StoredStretch &) const = default;
};

std::vector<StoredStretch> StretchesOf(std::span<const HistoryRow> rows);
QByteArray EncodeHistoryStretches(std::span<const StoredStretch> stretches);
// Throws ArchiveFailure for bytes that are not the stretches of a block of `rows` rows; `firstTime`
// names the block.
std::vector<StoredStretch> DecodeHistoryStretches(QByteArrayView bytes, std::size_t rows, int64_t firstTime);

// Writes the stretches of the block of `rows` that begins at `firstTime`, inside the caller's write
// transaction; throws ArchiveFailure.
void InsertHistoryStretches(const QSqlDatabase &database, int64_t loggerId, std::span<const HistoryRow> rows);
// Makes the stretches of every block, for an archive that had none; a damaged block gets none, for
// verify to name.
void FillHistoryStretches(const QSqlDatabase &database);

// Whether `kept` (none: nothing kept) are the stretches of the block `rows` (its stored bytes);
// throws ArchiveFailure for rows that are not a block's.
bool KeptStretchesMatch(QByteArrayView rows, const std::optional<QByteArray> &kept);
// What is wrong with the stretches kept of the block that begins at `firstTime`.
ArchiveFailure DamagedStretches(int64_t firstTime);
// Throws ArchiveFailure naming the first stretches kept of the logger for no block.
void CheckNoStrayStretches(const QSqlDatabase &database, int64_t loggerId);
