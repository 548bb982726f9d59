// SPDX-License-Identifier: MIT
#include "archive/Schema.h"

#include <QStringList>
#include <array>

#include "archive/HistoryBlocks.h"
#include "archive/HistoryStretches.h"
#include "archive/SqlStatements.h"
#include "archive/WriteTransaction.h"

namespace {

// Statements, then what only code can do (filling a new table from the old ones).
struct Migration {
    QStringList statements;
    void (*fill)(const QSqlDatabase &) = nullptr;
};

// kMigrations[v] brings version v to v + 1; version 0 is an empty database. Types that both
// engines read alike: BIGINT, INTEGER, TEXT, DOUBLE PRECISION, and BYTEA (to SQLite a name whose
// affinity leaves a BLOB as it is).
const std::array<Migration, kArchiveSchemaVersion> kMigrations = {
    Migration{{
        "CREATE TABLE archive_schema (version INTEGER NOT NULL)",
        "INSERT INTO archive_schema (version) VALUES (0)",
        // A logger is known by its model code and its description at the download; a history that
        // continues another one after a new description names it in merged_into.
        "CREATE TABLE loggers ("
        " id BIGINT PRIMARY KEY,"
        " model_code TEXT NOT NULL,"
        " description TEXT NOT NULL,"
        " merged_into BIGINT REFERENCES loggers (id),"
        " UNIQUE (model_code, description))",
        // Every archived data file, byte for byte, with the configuration record read at its
        // download (none for a file imported later).
        "CREATE TABLE downloads ("
        " id BIGINT PRIMARY KEY,"
        " logger_id BIGINT NOT NULL REFERENCES loggers (id),"
        " kind TEXT NOT NULL,"
        " archived_at BIGINT NOT NULL,"
        " os_user TEXT NOT NULL,"
        " host TEXT NOT NULL,"
        " file_name TEXT NOT NULL,"
        " sha256 TEXT NOT NULL,"
        " file_bytes BYTEA NOT NULL,"
        " configuration BYTEA)",
        // The segment headers of each file, so a history can be read without its files.
        "CREATE TABLE segments ("
        " download_id BIGINT NOT NULL REFERENCES downloads (id),"
        " segment_index INTEGER NOT NULL,"
        " first_sample INTEGER NOT NULL,"
        " header BYTEA NOT NULL,"
        " PRIMARY KEY (download_id, segment_index))",
        // Each sample once per logger and time (variant 0); a later one that differs is kept beside
        // it as variant 1, 2, ... Its source is the download and the sample's index in that file.
        // A NaN value is NULL. No foreign keys: PostgreSQL would check two per row, doubling the
        // time a full memory takes, and verify checks every row against its download anyway.
        "CREATE TABLE samples ("
        " logger_id BIGINT NOT NULL,"
        " sample_time BIGINT NOT NULL,"
        " variant INTEGER NOT NULL,"
        " temperature_c DOUBLE PRECISION,"
        " humidity DOUBLE PRECISION,"
        " flags BIGINT NOT NULL,"
        " download_id BIGINT NOT NULL,"
        " source_index INTEGER NOT NULL,"
        " PRIMARY KEY (logger_id, sample_time, variant))",
        // Appended to only; each row's hash covers the hash before it (AuditTrail.h).
        "CREATE TABLE audit ("
        " seq BIGINT PRIMARY KEY,"
        " at_time BIGINT NOT NULL,"
        " os_user TEXT NOT NULL,"
        " host TEXT NOT NULL,"
        " action TEXT NOT NULL,"
        " logger_id BIGINT,"
        " download_id BIGINT,"
        " details TEXT NOT NULL,"
        " previous_hash TEXT NOT NULL,"
        " hash TEXT NOT NULL)",
    }},
    // The history packed in blocks (HistoryBlocks.h), and the few differing samples indexed so
    // that counting them reads no more than them.
    Migration{{
                  "CREATE TABLE history_blocks ("
                  " logger_id BIGINT NOT NULL,"
                  " first_time BIGINT NOT NULL,"
                  " last_time BIGINT NOT NULL,"
                  " sample_count INTEGER NOT NULL,"
                  " sample_rows BYTEA NOT NULL,"
                  " PRIMARY KEY (logger_id, first_time))",
                  "CREATE INDEX samples_differing ON samples (logger_id, variant) WHERE variant > 0",
              },
              // Packed by the next step, once the blocks have the column their packing writes.
              nullptr},
    // Each block's runs beside its rows (HistoryBlocks.h), for the segments of a history without its
    // samples; before them, since SQLite reaches a column after a blob only through all its pages.
    // The blocks there are get their runs; an archive that had none gets its blocks.
    Migration{{
                  "CREATE TABLE history_blocks_with_runs ("
                  " logger_id BIGINT NOT NULL,"
                  " first_time BIGINT NOT NULL,"
                  " last_time BIGINT NOT NULL,"
                  " sample_count INTEGER NOT NULL,"
                  " runs BYTEA NOT NULL,"
                  " sample_rows BYTEA NOT NULL,"
                  " PRIMARY KEY (logger_id, first_time))",
              },
              [](const QSqlDatabase &database) {
                  const bool packed =
                      SqlValue(database, QStringLiteral("SELECT COUNT(*) FROM history_blocks")).toLongLong() > 0;
                  CopyHistoryBlocksWithRuns(database, QStringLiteral("history_blocks"),
                                            QStringLiteral("history_blocks_with_runs"));
                  RunSql(database, QStringLiteral("DROP TABLE history_blocks"));
                  RunSql(database, QStringLiteral("ALTER TABLE history_blocks_with_runs RENAME TO history_blocks"));
                  if (!packed) FillHistoryBlocks(database);
              }},
    // The first samples kept once, in the blocks alone; the samples table keeps the samples of other
    // values. An archive's size had been seven times (SQLite) and thirteen (PostgreSQL) its files'.
    Migration{{"DELETE FROM samples WHERE variant = 0"}},
    // What the chart draws of each block's stretches of rows (HistoryStretches.h), so that a history
    // of years opens without reading its samples. On PostgreSQL the blocks are kept uncompressed, so
    // that a few rows of one are read without the rest.
    Migration{{"CREATE TABLE history_stretches ("
               " logger_id BIGINT NOT NULL,"
               " first_time BIGINT NOT NULL,"
               " stretches BYTEA NOT NULL,"
               " PRIMARY KEY (logger_id, first_time))"},
              [](const QSqlDatabase &database) {
                  if (database.driverName() == QStringLiteral("QPSQL")) {
                      RunSql(database,
                             QStringLiteral("ALTER TABLE history_blocks ALTER COLUMN sample_rows SET STORAGE EXTERNAL"));
                      // A value is stored anew only when it is written anew.
                      RunSql(database, QStringLiteral("UPDATE history_blocks SET sample_rows = sample_rows || ''::bytea"));
                  }
                  FillHistoryStretches(database);
              }},
};

// The stored version; 0 for an empty database.
int StoredVersion(const QSqlDatabase &database) {
    const QStringList tables = database.tables();
    if (tables.contains(QStringLiteral("archive_schema"), Qt::CaseInsensitive)) {
        const QVariant version = SqlValue(database, QStringLiteral("SELECT version FROM archive_schema"));
        if (version.isNull())
            throw ArchiveFailure{QStringLiteral("damaged: its schema version is missing; left as it is")};
        // SQLite keeps whatever text was written there; read as 0 it would start the migrations over.
        bool number = false;
        const int stored = version.toString().toInt(&number);
        if (!number || stored < 0)
            throw ArchiveFailure{QStringLiteral("damaged: its schema version \"%1\" is not a version; left as it is")
                                     .arg(version.toString())};
        return stored;
    }
    // A failed listing says nothing about the tables: see what the engine says.
    if (database.lastError().isValid()) throw ArchiveFailure{SqlProblem(database.lastError())};
    if (!tables.isEmpty()) throw ArchiveFailure{QStringLiteral("holds other data, not an archive; left as it is")};
    return 0;
}

void RefuseNewer(int version) {
    if (version > kArchiveSchemaVersion)
        throw ArchiveFailure{
            QStringLiteral("written by a newer program (archive schema %1; this program knows up to %2); "
                           "left as it is")
                .arg(version)
                .arg(kArchiveSchemaVersion)};
}

}  // namespace

void PrepareSchema(const Archive &archive) {
    const QSqlDatabase database = archive.Database();
    int version = StoredVersion(database);
    RefuseNewer(version);
    if (version == kArchiveSchemaVersion) return;
    // A new SQLite file keeps a map of its pages (free pages are still reused, never given back
    // unasked): a row deep in a packed block is then found without reading every page before it.
    // Only an empty file takes the setting.
    if (version == 0 && archive.Engine() == ArchiveEngine::kSqlite)
        RunSql(database, QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"));
    WriteTransaction transaction(archive);
    // Another program may have created or migrated it while this one waited.
    version = StoredVersion(database);
    RefuseNewer(version);
    if (version == kArchiveSchemaVersion) return;
    for (int from = version; from < kArchiveSchemaVersion; ++from) {
        const Migration &migration = kMigrations[static_cast<std::size_t>(from)];
        for (const QString &statement : migration.statements) RunSql(database, statement);
        if (migration.fill) migration.fill(database);
    }
    RunSql(database, QStringLiteral("UPDATE archive_schema SET version = ?"), {kArchiveSchemaVersion});
    transaction.Commit();
}
