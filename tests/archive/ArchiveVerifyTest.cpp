// SPDX-License-Identifier: MIT
// Verifying an archive: all that was archived matches, and each kind of edit made behind the
// program's back is named by the first row it breaks.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <functional>

#include "ArchiveFixture.h"
#include "archive/ArchiveVerify.h"
#include "archive/AuditTrail.h"
#include "archive/Sha256.h"
#include "support/CaseName.h"

namespace {

constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00:00 UTC

class ArchiveVerifyTest : public ArchiveTest {
protected:
    // Download 1: ten samples; download 2: twenty, its sample 5 of other values (kept as variant 1).
    void ArchiveTwo(const Archive &archive) {
        FixtureSegment changed = Steady(kStart, 60, 20);
        changed.samples[5].flags = 7;
        for (const auto &file : {FixtureFile({Steady(kStart, 60, 10)}), FixtureFile({changed})}) {
            const ArchivedDownload archived = Store(archive, file);
            ASSERT_TRUE(archived.problem.isEmpty()) << archived.problem.toStdString();
        }
    }
};

TEST_F(ArchiveVerifyTest, AllThatWasArchivedMatchesAndTheCheckJoinsTheTrail) {
    const auto archive = Open();
    ArchiveTwo(*archive);
    const VerifyReport report = VerifyArchive(*archive, TestProvenance());
    EXPECT_TRUE(report.problem.isEmpty()) << report.problem.toStdString();
    EXPECT_TRUE(report.mismatch.isEmpty()) << report.mismatch.toStdString();
    EXPECT_TRUE(report.recordProblem.isEmpty()) << report.recordProblem.toStdString();
    EXPECT_EQ(report.auditRows, 2u);
    EXPECT_EQ(report.downloads, 2u);
    EXPECT_EQ(report.samples, 21u);

    const std::vector<AuditEntry> trail = ReadAuditTrail(archive->Database());
    ASSERT_EQ(trail.size(), 3u);
    EXPECT_EQ(trail.back().action, "verify");
    EXPECT_EQ(trail.back().details, R"({"audit_rows":2,"downloads":2,"result":"all match","samples":21})");
    EXPECT_EQ(report.chainHead, trail.back().hash);
    EXPECT_EQ(VerifyArchive(*archive, TestProvenance()).auditRows, 3u);
}

struct Tamper {
    const char *name;
    std::function<void(QSqlDatabase)> edit;
    const char *named;  // the first mismatch the check reports
};

void Run(QSqlDatabase database, const QString &sql, const QVariantList &values = {}) {
    QSqlQuery query(database);
    ASSERT_TRUE(query.prepare(sql)) << query.lastError().text().toStdString();
    for (const QVariant &value : values) query.addBindValue(value);
    ASSERT_TRUE(query.exec()) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

QByteArray StoredFile(QSqlDatabase database) {
    QSqlQuery query(database);
    EXPECT_TRUE(query.exec("SELECT file_bytes FROM downloads WHERE id = 1") && query.next());
    return query.value(0).toByteArray();
}

// A stored file with one sample byte changed: the sample 3's humidity.
QByteArray EditedFile(QSqlDatabase database) {
    QByteArray file = StoredFile(database);
    file[6 + 84 + 3 * 12 + 5] = static_cast<char>(file[6 + 84 + 3 * 12 + 5] ^ 0x01);
    return file;
}

class VerifyNamesTheEdit : public ArchiveVerifyTest, public testing::WithParamInterface<Tamper> {};

TEST_P(VerifyNamesTheEdit, ByTheFirstRowItBreaks) {
    const auto archive = Open();
    ArchiveTwo(*archive);
    GetParam().edit(archive->Database());
    const VerifyReport report = VerifyArchive(*archive, TestProvenance());
    EXPECT_TRUE(report.problem.isEmpty()) << report.problem.toStdString();
    EXPECT_EQ(report.mismatch, GetParam().named);
    // The check is on the trail with what it found.
    const std::vector<AuditEntry> trail = ReadAuditTrail(archive->Database());
    EXPECT_TRUE(trail.back().details.contains(QStringLiteral("\"mismatch\""))) << trail.back().details.toStdString();
}

const Tamper kTampers[] = {
    {"a sample's value",
     [](QSqlDatabase db) {
         Run(db, "UPDATE samples SET temperature_c = 25 WHERE sample_time = ? AND variant = 0", {kStart + 300});
     },
     "sample of logger 1 at 2026-12-14T08:05:00+00:00 (variant 0): does not match sample 5 of download 1"},
    {"a kept variant's flags", [](QSqlDatabase db) { Run(db, "UPDATE samples SET flags = 1 WHERE variant = 1"); },
     "sample of logger 1 at 2026-12-14T08:05:00+00:00 (variant 1): does not match sample 5 of download 2"},
    {"a sample's time",
     [](QSqlDatabase db) {
         Run(db, "UPDATE samples SET sample_time = ? WHERE sample_time = ?", {kStart + 61, kStart + 60});
     },
     "sample of logger 1 at 2026-12-14T08:01:01+00:00 (variant 0): does not match sample 1 of download 1"},
    {"a sample deleted", [](QSqlDatabase db) { Run(db, "DELETE FROM samples WHERE sample_time = ?", {kStart + 540}); },
     "download 1: its sample 9 (2026-12-14T08:09:00+00:00) is missing from the history of logger 1"},
    {"a stored file's byte",
     [](QSqlDatabase db) { Run(db, "UPDATE downloads SET file_bytes = ? WHERE id = 1", {EditedFile(db)}); },
     "download 1: its stored file does not match its SHA-256"},
    {"a stored file with a new hash to fit",
     [](QSqlDatabase db) {
         const QByteArray edited = EditedFile(db);
         Run(db, "UPDATE downloads SET file_bytes = ?, sha256 = ? WHERE id = 1", {edited, Sha256Hex(edited)});
     },
     "download 1 does not match its audit row 1"},
    {"who archived a download",
     [](QSqlDatabase db) { Run(db, "UPDATE downloads SET os_user = 'intruder' WHERE id = 2"); },
     "download 2 does not match its audit row 2"},
    {"a segment's limits",
     [](QSqlDatabase db) {
         QSqlQuery query(db);
         ASSERT_TRUE(query.exec("SELECT header FROM segments WHERE download_id = 2") && query.next());
         QByteArray header = query.value(0).toByteArray();
         header[60] = static_cast<char>(header[60] ^ 0x40);
         Run(db, "UPDATE segments SET header = ? WHERE download_id = 2", {header});
     },
     "download 2: segment 0 does not match its file"},
    // The packed history the chart program reads: one block of 20 rows from two downloads (a head
    // of 16 bytes, two runs of 16, then rows of 16: time, temperature, humidity, flags).
    {"a packed sample's humidity",
     [](QSqlDatabase db) {
         QSqlQuery query(db);
         ASSERT_TRUE(query.exec("SELECT sample_rows FROM history_blocks") && query.next());
         QByteArray rows = query.value(0).toByteArray();
         ASSERT_EQ(rows.size(), 16 + 2 * 16 + 20 * 16);
         rows[16 + 2 * 16 + 3 * 16 + 8] = static_cast<char>(rows[16 + 2 * 16 + 3 * 16 + 8] ^ 0x01);
         Run(db, "UPDATE history_blocks SET sample_rows = ?", {rows});
     },
     "the packed history of logger 1 does not match its samples at 2026-12-14T08:03:00+00:00"},
    {"a packed block deleted", [](QSqlDatabase db) { Run(db, "DELETE FROM history_blocks"); },
     "the packed history of logger 1 lacks the sample at 2026-12-14T08:00:00+00:00"},
    {"a packed block's count", [](QSqlDatabase db) { Run(db, "UPDATE history_blocks SET sample_count = 19"); },
     "the packed history of logger 1: the block of its history from 2026-12-14T08:00:00+00:00 is damaged"},
    {"an audit row's details", [](QSqlDatabase db) { Run(db, "UPDATE audit SET details = '{}' WHERE seq = 2"); },
     "audit row 2 (download, 2027-01-13T08:00:00+00:00): its hash does not match its content and the row before it"},
    {"an audit row deleted", [](QSqlDatabase db) { Run(db, "DELETE FROM audit WHERE seq = 1"); },
     "audit row 2: the row before it (1) is missing"},
};

INSTANTIATE_TEST_SUITE_P(Edits, VerifyNamesTheEdit, testing::ValuesIn(kTampers),
                         [](const auto &info) { return CaseName(info.param.name); });

}  // namespace
