// SPDX-License-Identifier: MIT
// An empty archive for each test, on the engine the test run names: an SQLite file in a folder of
// its own, or a new database on the PostgreSQL server the ctest fixture started.
#pragma once

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "archive/Archive.h"
#include "archive/ArchiveDownload.h"
#include "archive/ArchiveLocation.h"
#include "archive/HistoryBlocks.h"
#include "datafile/DataFileFixture.h"
#include "datafile/LoggerSample.h"

// Failure messages show texts as text.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

// QM471_TEST_ARCHIVE_ENGINE: "sqlite" (or unset) or "postgresql", then with
// QM471_TEST_POSTGRES_STATE naming the file in which the fixture wrote its server's socket folder.
ArchiveEngine EngineUnderTest();
// The server's socket folder; empty without one.
QString PostgresSocketFolder();
// The superuser the fixture's server was made with.
inline const QString kPostgresUser = QStringLiteral("qm471");

class ArchiveTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the test's archive, failing the test when it cannot.
    std::unique_ptr<Archive> Open();

    // A plain connection to the test's database, opened without the archive's checks.
    QSqlDatabase RawConnection();

    // Archives `file` with a fixed provenance and a configuration record of model QM471.
    ArchivedDownload Store(const ::Archive &archive, const std::vector<uint8_t> &file,
                           DownloadKind kind = DownloadKind::kDownload);

    ArchiveLocation m_location;
    QTemporaryDir m_folder;  // the SQLite file, and any other file a test needs

private:
    QString m_database;  // PostgreSQL: the test's own database
};

// `count` samples every `interval` seconds from `start`, each of different values.
FixtureSegment Steady(uint32_t start, int32_t interval, int count);

// The provenance every test archives with.
Provenance TestProvenance();

// Statements run on the archive's own connection, for a test that edits what a user could edit.
void RunOn(const ::Archive &archive, const QString &sql);
int64_t CountOf(const ::Archive &archive, const QString &sql);
// One statement with its values bound, failing the test when it fails.
void Execute(QSqlDatabase database, const QString &sql, const QVariantList &values = {});
// Rewrites the rows of logger `loggerId`'s first packed block as `edit` leaves them, with the block's
// head, runs, count and times made to fit: an edit of the first samples themselves, as someone who
// knows the block's layout could make.
void EditFirstSamples(QSqlDatabase database, int64_t loggerId, const std::function<void(std::vector<HistoryRow> &)> &edit);
// The rows of every history: the first samples in the blocks and the others in the samples table.
int64_t HistoryRowCount(const ::Archive &archive);
// Rewrites the trail from its first row on, each hash recomputed as a script would after an edit.
void Rechain(QSqlDatabase database);
