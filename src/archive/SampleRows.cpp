// SPDX-License-Identifier: MIT
#include "archive/SampleRows.h"

#include <QSqlQuery>
#include <QString>
#include <cmath>
#include <limits>

#include "archive/PostgresCopy.h"
#include "archive/SqlStatements.h"
#include "archive/SqliteInsert.h"

namespace {

// Carries samples between the logger's float form and the samples table. AsStored and SampleOf
// convert each way, with a NaN held as nothing and so as a null column. InsertSampleRows picks the
// bulk writer for the archive's engine, and StoredRowsBetween reads rows back through
// ValuesFromColumns.
std::optional<double> NumberFromColumn(const QVariant &column) {
    if (column.isNull()) return std::nullopt;
    return column.toDouble();
}

}  // namespace

StoredValues AsStored(const LoggerSample &sample) {
    // A NaN never equals itself, so storing it as one would make two identical samples compare as
    // different.
    const auto number = [](float value) { return std::isnan(value) ? std::optional<double>() : double{value}; };
    return {number(sample.temperatureC), number(sample.humidity), sample.flags};
}

StoredValues ValuesFromColumns(const QVariant &temperatureC, const QVariant &humidity, const QVariant &flags) {
    return {NumberFromColumn(temperatureC), NumberFromColumn(humidity), flags.toLongLong()};
}

LoggerSample SampleOf(const StoredValues &stored) {
    const auto value = [](const std::optional<double> &number) {
        // What comes back is a plain quiet NaN, whatever bits the original had.
        return number ? static_cast<float>(*number) : std::numeric_limits<float>::quiet_NaN();
    };
    // The flags are held in 64 bits, so even 4294967295 stays positive and returns unchanged.
    return {value(stored.temperatureC), value(stored.humidity), static_cast<uint32_t>(stored.flags)};
}

void InsertSampleRows(const Archive &archive, int64_t loggerId, std::span<const SampleRow> rows) {
    if (rows.empty()) return;
    if (archive.Engine() == ArchiveEngine::kPostgresql)
        CopySampleRows(archive.Database(), loggerId, rows);
    else
        InsertSqliteSampleRows(archive.Database(), loggerId, rows);
}

std::vector<SampleRow> StoredRowsBetween(const QSqlDatabase &database, int64_t loggerId, int64_t first, int64_t last) {
    // Equal first and last read every variant at that one time.
    QSqlQuery rows =
        RunSql(database,
               QStringLiteral("SELECT sample_time, variant, temperature_c, humidity, flags, download_id, "
                              "source_index FROM samples WHERE logger_id = ? AND sample_time BETWEEN ? AND ? "
                              "ORDER BY sample_time, variant"),
               {static_cast<qlonglong>(loggerId), static_cast<qlonglong>(first), static_cast<qlonglong>(last)});
    std::vector<SampleRow> read;
    // The column numbers follow the SELECT list above, so the two must change together.
    while (rows.next())
        read.push_back({rows.value(0).toLongLong(), rows.value(1).toInt(),
                        ValuesFromColumns(rows.value(2), rows.value(3), rows.value(4)), rows.value(5).toLongLong(),
                        rows.value(6).toLongLong()});
    return read;
}
