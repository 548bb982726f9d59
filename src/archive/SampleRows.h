// SPDX-License-Identifier: MIT
// The samples table: rows written in bulk, and the values as stored read back.
#pragma once

#include <QSqlDatabase>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "archive/Archive.h"
#include "datafile/LoggerSample.h"

struct SampleRow {
    int64_t time = 0;
    int variant = 0;
    LoggerSample values;
    int64_t sourceIndex = 0;  // the sample's index in its download's file
};

// A sample's values as the archive holds them: a float kept exactly as a double, a NaN as nothing.
struct StoredValues {
    std::optional<double> temperatureC;
    std::optional<double> humidity;
    int64_t flags = 0;
};

StoredValues ValuesFromColumns(const QVariant &temperatureC, const QVariant &humidity, const QVariant &flags);
// Whether the stored values are those of `sample`: exactly, any NaN matching any other.
bool SameValues(const StoredValues &stored, const LoggerSample &sample);
// The stored values as the logger's sample (exact for every value the archive wrote).
LoggerSample SampleOf(const StoredValues &stored);

// Inserts the rows of one download into the samples table, inside the caller's write transaction;
// throws ArchiveFailure.
void InsertSampleRows(const Archive &archive, int64_t loggerId, int64_t downloadId, std::span<const SampleRow> rows);
