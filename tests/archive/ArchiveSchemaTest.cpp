// SPDX-License-Identifier: MIT
// Creating the archive's schema, and what is refused and left as it was.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QVariant>
#include <limits>

#include "ArchiveFixture.h"
#include "ContentMatchers.h"
#include "archive/ArchiveHistory.h"
#include "archive/HistoryOutline.h"
#include "archive/HistoryRows.h"
#include "archive/ArchiveVerify.h"
#include "archive/Schema.h"

namespace {

constexpr int64_t kLastTime = std::numeric_limits<int64_t>::max();

QByteArray FileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int64_t Count(QSqlDatabase database, const QString &sql) {
    QSqlQuery query(database);
    EXPECT_TRUE(query.exec(sql) && query.next()) << sql.toStdString();
    return query.value(0).toLongLong();
}

using ArchiveSchemaTest = ArchiveTest;

TEST_F(ArchiveSchemaTest, AnEmptyDatabaseGetsTheSchemaOnceAndOpensAgain) {
    Store(*Open(), FixtureFile({Steady(1797235200, 60, 5)}));
    const auto again = Open();
    ASSERT_TRUE(again);
    EXPECT_EQ(CountOf(*again, "SELECT COUNT(*) FROM archive_schema"), 1);
    EXPECT_EQ(CountOf(*again, "SELECT version FROM archive_schema"), kArchiveSchemaVersion);
    EXPECT_EQ(HistoryRowCount(*again), 5);
}

// The first schema had no packed history: opening such an archive packs it, and it reads back
// and verifies as before.
TEST_F(ArchiveSchemaTest, AnArchiveOfTheFirstSchemaIsMigratedWithItsHistoryPacked) {
    FixtureSegment changed = Steady(1797235200, 60, 30);
    changed.samples[7].flags = 0;  // 3 in the first download
    LoggerHistory before;
    {
        const auto archive = Open();
        Store(*archive, FixtureFile({Steady(1797235200, 60, 20)}));
        const ArchivedDownload second = Store(*archive, FixtureFile({changed}));
        ASSERT_EQ(second.differing, 1u);
        before = ReadHistory(*archive, second.loggerId, {});
        // The first schema kept every sample in the samples table.
        for (const SampleRow &row : RowsBetween(archive->Database(), second.loggerId, 0, kLastTime))
            if (row.variant == 0)
                Execute(archive->Database(),
                        "INSERT INTO samples (logger_id, sample_time, variant, temperature_c, humidity, flags, "
                        "download_id, source_index) VALUES (?, ?, 0, ?, ?, ?, ?, ?)",
                        {static_cast<qlonglong>(second.loggerId), static_cast<qlonglong>(row.time),
                         *row.values.temperatureC, *row.values.humidity, static_cast<qlonglong>(row.values.flags),
                         static_cast<qlonglong>(row.downloadId), static_cast<qlonglong>(row.sourceIndex)});
        RunOn(*archive, "DROP TABLE history_blocks");
        RunOn(*archive, "DROP INDEX samples_differing");
        RunOn(*archive, "DROP TABLE history_stretches");
        RunOn(*archive, "UPDATE archive_schema SET version = 1");
    }
    const auto archive = Open();
    ASSERT_TRUE(archive);
    EXPECT_EQ(CountOf(*archive, "SELECT version FROM archive_schema"), kArchiveSchemaVersion);
    EXPECT_EQ(CountOf(*archive, "SELECT SUM(sample_count) FROM history_blocks"), 30);
    const LoggerHistory after = ReadHistory(*archive, 1, {});
    ASSERT_TRUE(after.problem.isEmpty()) << after.problem.toStdString();
    ExpectSameContent(after.content, before.content);
    const VerifyReport report = VerifyArchive(*archive, TestProvenance());
    EXPECT_TRUE(report.mismatch.isEmpty() && report.problem.isEmpty())
        << report.mismatch.toStdString() << report.problem.toStdString();
}

// The second schema's blocks had no runs of their own: opening such an archive writes them from the
// blocks, and the history's outline, read from them, is the history's.
TEST_F(ArchiveSchemaTest, AnArchiveOfTheSecondSchemaGetsItsBlocksRuns) {
    {
        const auto archive = Open();
        std::vector<uint8_t> file(kDataFileHeader.begin(), kDataFileHeader.end());
        AppendSegment(file, Steady(1797235200, 60, 20000), 0);
        AppendSegment(file, Steady(1797235200 + 60 * 20010, 300, 5), 1);
        Store(*archive, file);
        Store(*archive, FixtureFile({Steady(1797235200 + 60 * 19990, 60, 30)}));
        RunOn(*archive, "ALTER TABLE history_blocks DROP COLUMN runs");
        RunOn(*archive, "DROP TABLE history_stretches");
        RunOn(*archive, "UPDATE archive_schema SET version = 2");
    }
    const auto archive = Open();
    ASSERT_TRUE(archive);
    EXPECT_EQ(CountOf(*archive, "SELECT version FROM archive_schema"), kArchiveSchemaVersion);
    EXPECT_EQ(CountOf(*archive, "SELECT COUNT(*) FROM history_blocks WHERE runs IS NULL"), 0);
    const LoggerHistory history = ReadHistory(*archive, 1, {});
    const HistoryOutline outline = OutlineHistory(*archive, 1, {});
    ASSERT_TRUE(history.problem.isEmpty() && outline.problem.isEmpty())
        << history.problem.toStdString() << outline.problem.toStdString();
    ExpectOutlineOf(outline, history.content);
    EXPECT_GE(outline.segments.size(), 3u);
    const VerifyReport report = VerifyArchive(*archive, TestProvenance());
    EXPECT_TRUE(report.mismatch.isEmpty() && report.problem.isEmpty())
        << report.mismatch.toStdString() << report.problem.toStdString();
}

// A block the migration cannot read is left for verify to name: the archive still opens.
TEST_F(ArchiveSchemaTest, ADamagedBlockOfTheSecondSchemaIsLeftForVerifyToName) {
    {
        const auto archive = Open();
        Store(*archive, FixtureFile({Steady(1797235200, 60, 20)}));
        RunOn(*archive, "ALTER TABLE history_blocks DROP COLUMN runs");
        QSqlQuery cut(archive->Database());
        ASSERT_TRUE(cut.exec("SELECT sample_rows FROM history_blocks") && cut.next());
        const QByteArray rows = cut.value(0).toByteArray().chopped(16);
        cut.finish();
        ASSERT_TRUE(cut.prepare("UPDATE history_blocks SET sample_rows = ?"));
        cut.addBindValue(rows);
        ASSERT_TRUE(cut.exec());
        RunOn(*archive, "DROP TABLE history_stretches");
        RunOn(*archive, "UPDATE archive_schema SET version = 2");
    }
    const auto archive = Open();
    ASSERT_TRUE(archive);
    EXPECT_EQ(VerifyArchive(*archive, TestProvenance()).mismatch,
              "the packed history of logger 1: the block of its history from 2026-12-14T08:00:00+00:00 is damaged");
}

TEST_F(ArchiveSchemaTest, AnArchiveOfANewerProgramIsRefusedAndLeftAsItIs) {
    {
        const auto archive = Open();
        Store(*archive, FixtureFile({Steady(1797235200, 60, 5)}));
        RunOn(*archive, QStringLiteral("UPDATE archive_schema SET version = %1").arg(kArchiveSchemaVersion + 1));
    }
    const QByteArray before = FileBytes(m_location.path);
    const OpenedArchive opened = OpenArchive(m_location);
    EXPECT_FALSE(opened.archive);
    EXPECT_TRUE(opened.problem.endsWith(QStringLiteral(": written by a newer program (archive schema %1; this program "
                                                       "knows up to %2); left as it is")
                                            .arg(kArchiveSchemaVersion + 1)
                                            .arg(kArchiveSchemaVersion)))
        << opened.problem.toStdString();
    if (m_location.engine == ArchiveEngine::kSqlite) {
        EXPECT_EQ(FileBytes(m_location.path), before);
    }
    EXPECT_EQ(Count(RawConnection(), "SELECT version FROM archive_schema"), kArchiveSchemaVersion + 1);
    EXPECT_EQ(Count(RawConnection(), "SELECT SUM(sample_count) FROM history_blocks"), 5);
}

TEST_F(ArchiveSchemaTest, ASchemaVersionThatIsNotANumberIsRefusedAndLeftAsItIs) {
    if (m_location.engine != ArchiveEngine::kSqlite) GTEST_SKIP() << "PostgreSQL keeps the version an integer";
    for (const char *version : {"'two'", "-1", "''"}) {
        SCOPED_TRACE(version);
        {
            const auto archive = Open();
            RunOn(*archive, QStringLiteral("UPDATE archive_schema SET version = %1").arg(version));
        }
        const OpenedArchive opened = OpenArchive(m_location);
        EXPECT_FALSE(opened.archive);
        EXPECT_TRUE(opened.problem.contains(": damaged: its schema version ")) << opened.problem.toStdString();
        EXPECT_TRUE(opened.problem.endsWith(" is not a version; left as it is")) << opened.problem.toStdString();
        QSqlQuery(RawConnection()).exec(QStringLiteral("UPDATE archive_schema SET version = %1").arg(kArchiveSchemaVersion));
    }
}

TEST_F(ArchiveSchemaTest, ADatabaseThatHoldsSomethingElseIsRefusedAndLeftAsItIs) {
    QSqlQuery(RawConnection()).exec("CREATE TABLE invoices (id INTEGER)");
    const OpenedArchive opened = OpenArchive(m_location);
    EXPECT_FALSE(opened.archive);
    EXPECT_TRUE(opened.problem.endsWith(": holds other data, not an archive; left as it is"))
        << opened.problem.toStdString();
    EXPECT_EQ(RawConnection().tables(), QStringList{"invoices"});
}

TEST_F(ArchiveSchemaTest, ADamagedSqliteFileIsRefusedNeverRepaired) {
    if (m_location.engine != ArchiveEngine::kSqlite) GTEST_SKIP() << "a damaged file is SQLite's case";
    QByteArray damaged(8192, '\0');
    for (qsizetype i = 0; i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 7 + 3);
    QFile file(m_location.path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(damaged) == damaged.size());
    file.close();
    const OpenedArchive opened = OpenArchive(m_location);
    EXPECT_FALSE(opened.archive);
    EXPECT_TRUE(opened.problem.contains("not a database")) << opened.problem.toStdString();
    EXPECT_EQ(FileBytes(m_location.path), damaged);
}

}  // namespace
