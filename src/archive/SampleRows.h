// SPDX-License-Identifier: MIT
// The samples table, which keeps the samples of other values kept beside a history's first ones
// (those live in its packed blocks, HistoryBlocks.h): a sample's values as stored, rows written in
// bulk, rows read back.
#pragma once

#include <QSqlDatabase>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "archive/Archive.h"
#include "datafile/LoggerSample.h"

// A sample's values as the archive holds them: a float kept exactly as a double, a NaN as nothing.
struct StoredValues {
    std::optional<double> temperatureC;
    std::optional<double> humidity;
    int64_t flags = 0;

    bool operator==(const StoredValues &) const = default;
};

StoredValues AsStored(const LoggerSample &sample);
StoredValues ValuesFromColumns(const QVariant &temperatureC, const QVariant &humidity, const QVariant &flags);
// The stored values as the logger's sample (exact for every value the archive wrote).
LoggerSample SampleOf(const StoredValues &stored);

struct SampleRow {
    int64_t time = 0;
    int variant = 0;
    StoredValues values;
    int64_t downloadId = 0;   // the download it came from
    int64_t sourceIndex = 0;  // the sample's index in that download's file
};

// Inserts rows into the samples table, inside the caller's write transaction; throws ArchiveFailure.
void InsertSampleRows(const Archive &archive, int64_t loggerId, std::span<const SampleRow> rows);

// The samples table's rows of a logger between two times (both included), by time and variant: the
// samples of other values, and in an archive before its first samples were packed alone, those
// too; throws ArchiveFailure.
std::vector<SampleRow> StoredRowsBetween(const QSqlDatabase &database, int64_t loggerId, int64_t first, int64_t last);
