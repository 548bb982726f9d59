// SPDX-License-Identifier: MIT
#include "archive/SampleRows.h"

#include <QSqlQuery>
#include <QString>
#include <cmath>
#include <limits>

#include "archive/PostgresCopy.h"
#include "archive/SqlStatements.h"

namespace {

QVariant StoredNumber(float value) {
    if (std::isnan(value)) return QVariant(QMetaType::fromType<double>());
    return QVariant(static_cast<double>(value));
}

std::optional<double> NumberFromColumn(const QVariant &column) {
    if (column.isNull()) return std::nullopt;
    return column.toDouble();
}

bool SameNumber(const std::optional<double> &stored, float value) {
    if (std::isnan(value)) return !stored;
    return stored && *stored == static_cast<double>(value);
}

// SQLite: one prepared statement stepped per row, as its own shell imports.
void InsertRowByRow(const QSqlDatabase &database, int64_t loggerId, int64_t downloadId,
                    std::span<const SampleRow> rows) {
    QSqlQuery insert(database);
    if (!insert.prepare(QStringLiteral("INSERT INTO samples (logger_id, sample_time, variant, temperature_c, humidity, "
                                       "flags, download_id, source_index) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")))
        throw ArchiveFailure{SqlProblem(insert.lastError())};
    insert.bindValue(0, static_cast<qlonglong>(loggerId));
    insert.bindValue(6, static_cast<qlonglong>(downloadId));
    for (const SampleRow &row : rows) {
        insert.bindValue(1, static_cast<qlonglong>(row.time));
        insert.bindValue(2, row.variant);
        insert.bindValue(3, StoredNumber(row.values.temperatureC));
        insert.bindValue(4, StoredNumber(row.values.humidity));
        insert.bindValue(5, static_cast<qlonglong>(row.values.flags));
        insert.bindValue(7, static_cast<qlonglong>(row.sourceIndex));
        if (!insert.exec()) throw ArchiveFailure{SqlProblem(insert.lastError())};
    }
}

}  // namespace

StoredValues ValuesFromColumns(const QVariant &temperatureC, const QVariant &humidity, const QVariant &flags) {
    return {NumberFromColumn(temperatureC), NumberFromColumn(humidity), flags.toLongLong()};
}

bool SameValues(const StoredValues &stored, const LoggerSample &sample) {
    return SameNumber(stored.temperatureC, sample.temperatureC) && SameNumber(stored.humidity, sample.humidity) &&
           stored.flags == int64_t{sample.flags};
}

LoggerSample SampleOf(const StoredValues &stored) {
    const auto value = [](const std::optional<double> &number) {
        return number ? static_cast<float>(*number) : std::numeric_limits<float>::quiet_NaN();
    };
    return {value(stored.temperatureC), value(stored.humidity), static_cast<uint32_t>(stored.flags)};
}

void InsertSampleRows(const Archive &archive, int64_t loggerId, int64_t downloadId, std::span<const SampleRow> rows) {
    if (rows.empty()) return;
    if (archive.Engine() == ArchiveEngine::kPostgresql)
        CopySampleRows(archive.Database(), loggerId, downloadId, rows);
    else
        InsertRowByRow(archive.Database(), loggerId, downloadId, rows);
}
