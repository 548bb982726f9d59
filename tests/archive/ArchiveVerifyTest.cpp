// SPDX-License-Identifier: MIT
// Verifying an archive: all that was archived matches, and each kind of edit made behind the
// program's back is named by the first row it breaks.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QFile>
#include <functional>

#include "ArchiveFixture.h"
#include "archive/ArchiveSeal.h"
#include "archive/ArchiveVerify.h"
#include "archive/AuditTrail.h"
#include "archive/Sha256.h"
#include "support/CaseName.h"

namespace {

// The samples stored below lie 60 seconds apart from this time on, so sample 5 is at 08:05:00; the
// expected messages spell out such times.
constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00:00 UTC

// The counts expected below follow from one archive: download 1 gives 10 samples, download 2 gives
// 10 later ones and 1 that differs, download 3 gives 3. So 24 of the 33 samples read are kept, as
// a time already held with equal values is not stored again.
class ArchiveVerifyTest : public ArchiveTest {
protected:
    // Download 1: ten samples; download 2: twenty, its sample 5 of other values (kept as variant 1);
    // download 3: three samples of another logger, "Freezer 2" (logger 2).
    void ArchiveTwo(const Archive &archive) {
        FixtureSegment changed = Steady(kStart, 60, 20);
        // Other flags at a time already held make this sample a differing one, kept beside the
        // first; the other nine of the first ten are repeats.
        changed.samples[5].flags = 7;
        SegmentHeader freezer = FixtureHeader();
        // The header is otherwise that of the other two files, so the description alone makes this
        // a logger of its own.
        freezer.description = {u'F', u'r', u'e', u'e', u'z', u'e', u'r', u' ', u'2'};
        // The order matters: downloads are numbered 1 to 3 as they are stored, and the SQL and
        // messages in the tests name them by these numbers.
        for (const auto &file : {FixtureFile({Steady(kStart, 60, 10)}), FixtureFile({changed}),
                                 FixtureFile({Steady(kStart, 60, 3)}, freezer)}) {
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
    // The check counts the rows it finds before adding its own, so this is 3 while the trail read
    // below holds 4.
    EXPECT_EQ(report.auditRows, 3u);
    EXPECT_EQ(report.downloads, 3u);
    EXPECT_EQ(report.samples, 24u);

    const std::vector<AuditEntry> trail = ReadAuditTrail(archive->Database());
    ASSERT_EQ(trail.size(), 4u);
    EXPECT_EQ(trail.back().action, "verify");
    EXPECT_EQ(trail.back().details, R"({"audit_rows":3,"downloads":3,"result":"all match","samples":24})");
    // The head reported is that of the trail with the check's own row already on it.
    EXPECT_EQ(report.head, (AuditHead{4, trail.back().hash}));
    // The first check's row is now part of the chain and is verified with the rest: 3 + 1 = 4.
    EXPECT_EQ(VerifyArchive(*archive, TestProvenance()).auditRows, 4u);
}

// One edit and the message it must lead to. The edit goes straight to the database, past the
// functions that archive a file and write its audit row.
struct Tamper {
    // CaseName makes the test's name from this, so it has to differ from the other names in the
    // table.
    const char *name;
    std::function<void(QSqlDatabase)> edit;
    const char *named;    // the first mismatch the check reports
    bool reopen = false;  // opened again after the edit, so that the program's own migration runs
};

// A function with a result cannot use ASSERT, so a failed query is reported by EXPECT. The query
// stands before its first row until next() is called, so both calls are needed.
QByteArray StoredFile(QSqlDatabase database) {
    QSqlQuery query(database);
    EXPECT_TRUE(query.exec("SELECT file_bytes FROM downloads WHERE id = 1") && query.next());
    return query.value(0).toByteArray();
}

// A stored file with one sample byte changed: the sample 3's humidity.
QByteArray EditedFile(QSqlDatabase database) {
    QByteArray file = StoredFile(database);
    // The samples start at 6 + 84 = 90 and take 12 bytes each, so this is byte 131, five bytes
    // into sample 3. Flipping one bit is sure to change the byte and leaves the file's length as
    // it was.
    file[6 + 84 + 3 * 12 + 5] = static_cast<char>(file[6 + 84 + 3 * 12 + 5] ^ 0x01);
    return file;
}

// ArchiveVerifyTest is a googletest fixture already, so just the parameter interface is added to
// it.
class VerifyNamesTheEdit : public ArchiveVerifyTest, public testing::WithParamInterface<Tamper> {};

TEST_P(VerifyNamesTheEdit, ByTheFirstRowItBreaks) {
    auto archive = Open();
    ArchiveTwo(*archive);
    GetParam().edit(archive->Database());
    if (GetParam().reopen) {
        // The archive is closed before it is opened again, so that the second opening starts from
        // what the edit left in the database.
        archive.reset();
        archive = Open();
        // ASSERT, not EXPECT, because the next lines dereference the pointer.
        ASSERT_TRUE(archive);
    }
    const VerifyReport report = VerifyArchive(*archive, TestProvenance());
    // A mismatch is a finding, not a failure of the check: problem stays empty although the
    // archive was edited.
    EXPECT_TRUE(report.problem.isEmpty()) << report.problem.toStdString();
    EXPECT_EQ(report.mismatch, GetParam().named);
    // The check is on the trail with what it found.
    const std::vector<AuditEntry> trail = ReadAuditTrail(archive->Database());
    EXPECT_TRUE(trail.back().details.contains(QStringLiteral("\"mismatch\""))) << trail.back().details.toStdString();
}

// The messages also pin the order of the checks, since an edit may break several rows and the
// first one is reported. In the last case, row 0 is credited to download 2, whose file holds the
// same values at the same place; the sample itself matches, and what tells is the count, 9 instead
// of the 10 in audit row 1.
const Tamper kTampers[] = {
    {"a sample's value",
     [](QSqlDatabase db) {
         // Row 5 is the 08:05 sample of download 1. The differing sample of download 2 at that
         // time is variant 1 in the samples table, so the message must say variant 0.
         EditFirstSamples(db, 1, [](std::vector<HistoryRow> &rows) { rows[5].values.temperatureC = 25; });
     },
     "sample of logger 1 at 2026-12-14T08:05:00+00:00 (variant 0): does not match sample 5 of download 1"},
    {"a kept variant's flags", [](QSqlDatabase db) { Execute(db, "UPDATE samples SET flags = 1 WHERE variant = 1"); },
     "sample of logger 1 at 2026-12-14T08:05:00+00:00 (variant 1): does not match sample 5 of download 2"},
    {"a sample's time",
     [](QSqlDatabase db) {
         // 08:01:01 still lies between rows 0 and 2, at 08:00 and 08:02. A time out of order would
         // make the block unreadable, and the message would be about the block, not the sample.
         EditFirstSamples(db, 1, [](std::vector<HistoryRow> &rows) { rows[1].time = kStart + 61; });
     },
     "sample of logger 1 at 2026-12-14T08:01:01+00:00 (variant 0): does not match sample 1 of download 1"},
    {"a sample deleted",
     [](QSqlDatabase db) {
         // Row 9 is the last that download 1 gave. The rows left over are all correct, so the gap
         // shows when the samples of the stored file are looked up in the history.
         EditFirstSamples(db, 1, [](std::vector<HistoryRow> &rows) { rows.erase(rows.begin() + 9); });
     },
     "download 1: its sample 9 (2026-12-14T08:09:00+00:00) is missing from the history of logger 1"},
    {"a stored file's byte",
     [](QSqlDatabase db) { Execute(db, "UPDATE downloads SET file_bytes = ? WHERE id = 1", {EditedFile(db)}); },
     "download 1: its stored file does not match its SHA-256"},
    {"a stored file with a new hash to fit",
     [](QSqlDatabase db) {
         const QByteArray edited = EditedFile(db);
         // File and hash agree again, so comparing those two finds nothing; the audit row written
         // when the download was archived still tells.
         Execute(db, "UPDATE downloads SET file_bytes = ?, sha256 = ? WHERE id = 1", {edited, Sha256Hex(edited)});
     },
     "download 1 does not match its audit row 1"},
    {"who archived a download",
     [](QSqlDatabase db) { Execute(db, "UPDATE downloads SET os_user = 'intruder' WHERE id = 2"); },
     "download 2 does not match its audit row 2"},
    {"a segment's limits",
     [](QSqlDatabase db) {
         QSqlQuery query(db);
         ASSERT_TRUE(query.exec("SELECT header FROM segments WHERE download_id = 2") && query.next());
         QByteArray header = query.value(0).toByteArray();
         // The header's length stays the same, so it is the content that differs from the header
         // inside the stored file.
         header[60] = static_cast<char>(header[60] ^ 0x40);
         Execute(db, "UPDATE segments SET header = ? WHERE download_id = 2", {header});
     },
     "download 2: segment 0 does not match its file"},
    // The packed history the chart program reads: one block of 20 rows from two downloads (a head
    // of 16 bytes, two runs of 16, then rows of 16: time, temperature, humidity, flags).
    {"a packed sample's humidity",
     [](QSqlDatabase db) {
         QSqlQuery query(db);
         ASSERT_TRUE(query.exec("SELECT sample_rows FROM history_blocks") && query.next());
         QByteArray rows = query.value(0).toByteArray();
         // 16 + 32 + 320 = 368 bytes. This makes sure that the block has the layout the offset
         // below is worked out from.
         ASSERT_EQ(rows.size(), 16 + 2 * 16 + 20 * 16);
         // The rows start at 48 and row 3 at 96; its time and temperature take 8 bytes, so byte
         // 104 is the humidity. One flipped bit must be enough, as values are compared exactly.
         rows[16 + 2 * 16 + 3 * 16 + 8] = static_cast<char>(rows[16 + 2 * 16 + 3 * 16 + 8] ^ 0x01);
         Execute(db, "UPDATE history_blocks SET sample_rows = ?", {rows});
     },
     "sample of logger 1 at 2026-12-14T08:03:00+00:00 (variant 0): does not match sample 3 of download 1"},
    {"a packed block deleted", [](QSqlDatabase db) { Execute(db, "DELETE FROM history_blocks"); },
     "sample of logger 1 at 2026-12-14T08:05:00+00:00 (variant 1): variant 0 before it is missing"},
    {"a packed block's count", [](QSqlDatabase db) { Execute(db, "UPDATE history_blocks SET sample_count = 19"); },
     "the packed history of logger 1: the block of its history from 2026-12-14T08:00:00+00:00 is damaged"},
    // Its runs, also kept apart for reading a history's segments without its rows.
    {"a packed block's runs",
     [](QSqlDatabase db) {
         QSqlQuery query(db);
         ASSERT_TRUE(query.exec("SELECT runs FROM history_blocks") && query.next());
         QByteArray runs = query.value(0).toByteArray();
         ASSERT_EQ(runs.size(), 2 * 16);
         // Download 2's first ten times were held already, so its run starts at sample 10, which
         // the flipped bit turns into 11. The runs inside sample_rows stay as they were, and the
         // two copies disagree.
         runs[16 + 12] = static_cast<char>(runs[16 + 12] ^ 0x01);  // the second run's first index in its file
         Execute(db, "UPDATE history_blocks SET runs = ?", {runs});
     },
     "the packed history of logger 1: the block of its history from 2026-12-14T08:00:00+00:00 is damaged"},
    // What the chart draws of it, kept beside the block (one stretch of 20 rows: for temperature then
    // humidity, lowest and highest as floats, where each first occurs, whether all can be drawn).
    {"a block's kept highest temperature",
     [](QSqlDatabase db) {
         QSqlQuery query(db);
         ASSERT_TRUE(query.exec("SELECT stretches FROM history_stretches") && query.next());
         QByteArray stretches = query.value(0).toByteArray();
         // Two quantities of 11 bytes each: two floats (8), two places (2) and whether all can be
         // drawn (1).
         ASSERT_EQ(stretches.size(), 22);
         // Byte 4 follows the lowest temperature's four bytes, so it belongs to the highest.
         stretches[4] = static_cast<char>(stretches[4] ^ 0x01);
         Execute(db, "UPDATE history_stretches SET stretches = ?", {stretches});
     },
     "the packed history of logger 1: the stretches kept of the block of its history from "
     "2026-12-14T08:00:00+00:00 are damaged"},
    {"where a block's lowest humidity lies",
     [](QSqlDatabase db) {
         QSqlQuery query(db);
         ASSERT_TRUE(query.exec("SELECT stretches FROM history_stretches") && query.next());
         QByteArray stretches = query.value(0).toByteArray();
         // Humidity starts at 11 and its places follow two floats, so this is byte 19. The
         // remainder keeps the place within the block's 20 rows: a possible place must be refused
         // too when it is not the right one.
         stretches[11 + 8] = static_cast<char>((stretches[11 + 8] + 1) % 20);
         Execute(db, "UPDATE history_stretches SET stretches = ?", {stretches});
     },
     "the packed history of logger 1: the stretches kept of the block of its history from "
     "2026-12-14T08:00:00+00:00 are damaged"},
    {"a block's stretches deleted", [](QSqlDatabase db) { Execute(db, "DELETE FROM history_stretches"); },
     "the packed history of logger 1: the stretches kept of the block of its history from "
     "2026-12-14T08:00:00+00:00 are damaged"},
    {"stretches kept of no block",
     [](QSqlDatabase db) {
         // The copy is keyed 60 seconds earlier, at 07:59, where no block starts. The true row
         // stays, so the check has to look for stretches without a block as well as blocks without
         // stretches.
         Execute(db, "INSERT INTO history_stretches (logger_id, first_time, stretches) "
                     "SELECT logger_id, first_time - 60, stretches FROM history_stretches");
     },
     "the packed history of logger 1: the stretches kept of the block of its history from "
     "2026-12-14T07:59:00+00:00 are damaged"},
    {"an audit row's details", [](QSqlDatabase db) { Execute(db, "UPDATE audit SET details = '{}' WHERE seq = 2"); },
     "audit row 2 (download, 2027-01-13T08:00:00+00:00): its hash does not match its content and the row before it"},
    {"an audit row deleted", [](QSqlDatabase db) { Execute(db, "DELETE FROM audit WHERE seq = 1"); },
     "audit row 2: the row before it (1) is missing"},
    // Rows that no hash covers directly, each accounted for by one that does.
    {"a download deleted, its history packed again by the migration",
     [](QSqlDatabase db) {
         // Samples and segments go before the download they refer to, so no row is left pointing
         // at one already gone.
         Execute(db, "DELETE FROM samples WHERE download_id = 2");
         Execute(db, "DELETE FROM segments WHERE download_id = 2");
         Execute(db, "DELETE FROM downloads WHERE id = 2");
         Execute(db, "DROP TABLE history_blocks");
         Execute(db, "DROP INDEX samples_differing");
         Execute(db, "DROP TABLE history_stretches");
         // With the version set back and the packed tables dropped, opening the archive again runs
         // the migration. The audit row of download 2 is untouched and still names it.
         Execute(db, "UPDATE archive_schema SET version = 1");
     },
     "audit row 2 (download, 2027-01-13T08:00:00+00:00) adds download 2, which the archive lacks", true},
    {"the newest download deleted whole",
     [](QSqlDatabase db) {
         Execute(db, "DELETE FROM samples WHERE download_id = 3");
         // Download 3 is the one download of logger 2, so its block can go whole. Its audit row
         // stays; the test with a printed head removes that as well.
         Execute(db, "DELETE FROM history_blocks WHERE logger_id = 2");
         Execute(db, "DELETE FROM segments WHERE download_id = 3");
         Execute(db, "DELETE FROM downloads WHERE id = 3");
     },
     "audit row 3 (download, 2027-01-13T08:00:00+00:00) adds download 3, which the archive lacks"},
    {"a logger relabelled", [](QSqlDatabase db) { Execute(db, "UPDATE loggers SET description = 'Freezer 9' WHERE id = 1"); },
     R"(download 1 is of the logger QM471 "Cold room 3", not of logger 1 (QM471 "Freezer 9"))"},
    {"two loggers' descriptions swapped",
     [](QSqlDatabase db) {
         // The swap goes through a third text, so the two loggers do not share a description on
         // the way. Both names still exist afterwards, but download 1's own header says "Cold room
         // 3".
         Execute(db, "UPDATE loggers SET description = 'swap' WHERE id = 1");
         Execute(db, "UPDATE loggers SET description = 'Cold room 3' WHERE id = 2");
         Execute(db, "UPDATE loggers SET description = 'Freezer 2' WHERE id = 1");
     },
     R"(download 1 is of the logger QM471 "Cold room 3", not of logger 1 (QM471 "Freezer 2"))"},
    {"a download's file name",
     [](QSqlDatabase db) { Execute(db, "UPDATE downloads SET file_name = '/home/pharmacist/other.dat' WHERE id = 2"); },
     "download 2 does not match its audit row 2"},
    {"the computer a download was made on",
     [](QSqlDatabase db) { Execute(db, "UPDATE downloads SET host = 'elsewhere' WHERE id = 2"); },
     "download 2 does not match its audit row 2"},
    {"a variant added with the values already held",
     [](QSqlDatabase db) {
         std::optional<HistoryRow> held;
         // The callback copies row 1 and changes nothing; it is used here just to read a packed
         // row.
         EditFirstSamples(db, 1, [&held](std::vector<HistoryRow> &rows) { held = rows[1]; });
         // This shows that the callback ran, before the optional is dereferenced below.
         ASSERT_TRUE(held);
         // Sample 1 of download 2 really has these values, so the row agrees with its source. It
         // breaks another rule: a variant must differ from those already held at its time.
         Execute(db,
                 "INSERT INTO samples (logger_id, sample_time, variant, temperature_c, humidity, flags, download_id, "
                 "source_index) VALUES (1, ?, 1, ?, ?, ?, 2, 1)",
                 {static_cast<qlonglong>(held->time), double{held->values.temperatureC}, double{held->values.humidity},
                  static_cast<qlonglong>(held->values.flags)});
     },
     "sample of logger 1 at 2026-12-14T08:01:00+00:00 (variant 1): the same values as variant 0 at that time"},
    {"a variant added with a gap before it",
     [](QSqlDatabase db) { Execute(db, "UPDATE samples SET variant = 2 WHERE variant = 1"); },
     "sample of logger 1 at 2026-12-14T08:05:00+00:00 (variant 2): variant 1 before it is missing"},
    {"a sample credited to another download",
     [](QSqlDatabase db) { EditFirstSamples(db, 1, [](std::vector<HistoryRow> &rows) { rows[0].downloadId = 2; }); },
     "download 1: the archive holds 9 samples from it as new and 0 as differing; its audit row 1 says 10 and 0"},
};

// googletest allows just letters, digits and underscores in these names, hence CaseName.
INSTANTIATE_TEST_SUITE_P(Edits, VerifyNamesTheEdit, testing::ValuesIn(kTampers),
                         [](const auto &info) { return CaseName(info.param.name); });

// A row number at the largest value a row can have: nothing follows it, rather than a row numbered
// below zero.
TEST_F(ArchiveVerifyTest, ATrailAtTheLargestRowNumberTakesNoFurtherRowInsteadOfWrapping) {
    const auto archive = Open();
    ASSERT_EQ(Store(*archive, FixtureFile({Steady(kStart, 60, 10)})).problem, "");
    // This is the largest signed 64-bit number, so adding 1 would overflow. The trail holds a
    // single row here, so one value for the whole table gives no duplicates.
    Execute(archive->Database(), "UPDATE audit SET seq = 9223372036854775807");
    const QString full = "the audit trail's last row is numbered 9223372036854775807, and no row can follow it";
    // The file has ten new samples to archive, yet the store is refused, as its audit row could
    // not be numbered.
    EXPECT_EQ(Store(*archive, FixtureFile({Steady(kStart, 60, 20)})).problem, full);
    const VerifyReport report = VerifyArchive(*archive, TestProvenance());
    // Numbering starts at 1, so the row before the first one found is missing.
    EXPECT_EQ(report.mismatch, "audit row 9223372036854775807: the row before it (1) is missing");
    // The check still reports its mismatch; that its own row could not be added is told apart, in
    // recordProblem.
    EXPECT_EQ(report.recordProblem, full);
    EXPECT_EQ(report.head.row, 9223372036854775807);
    // A wrapped number would be negative and so become the minimum.
    EXPECT_EQ(CountOf(*archive, "SELECT MIN(seq) FROM audit"), 9223372036854775807);
}

// Who archived download 2, changed in its row and its audit row alike, then the chain recomputed:
// the chain alone cannot tell.
void RewriteWhoArchived(QSqlDatabase database) {
    Execute(database, "UPDATE downloads SET os_user = 'intruder' WHERE id = 2");
    Execute(database, "UPDATE audit SET os_user = 'intruder' WHERE seq = 2");
    // This comes last because a row's hash covers its user and the hash before it: the change in
    // row 2 alters the hashes of rows 2 and 3 and those after them.
    Rechain(database);
}

// A head printed earlier catches what the chain alone cannot: a trail cut short, or rewritten.
TEST_F(ArchiveVerifyTest, AHeadPrintedEarlierCatchesATrailCutShortOrRewritten) {
    const auto archive = Open();
    ArchiveTwo(*archive);
    // Taken before any check has run, so the head is the row of download 3.
    const AuditHead printed = AuditChainHead(archive->Database());
    ASSERT_EQ(printed.row, 3);
    VerifyOptions options;
    options.head = printed;
    EXPECT_EQ(VerifyArchive(*archive, TestProvenance(), options).mismatch, "");

    const auto withHead = [&] {
        // Each check adds a row. Left in place, those rows would follow the deleted row 3 further
        // down, and the check would report a gap instead of a trail that ends early.
        Execute(archive->Database(), "DELETE FROM audit WHERE action = 'verify'");
        return VerifyArchive(*archive, TestProvenance(), options).mismatch;
    };
    RewriteWhoArchived(archive->Database());
    EXPECT_EQ(VerifyArchive(*archive, TestProvenance()).mismatch, "") << "the chain alone cannot tell";
    // The edit was in row 2, but row 3's hash is built on it and no longer equals the printed one.
    EXPECT_EQ(withHead(), "audit row 3 is not the row of the head given: the trail was rewritten up to it");

    // The newest download and its audit row taken away whole.
    Execute(archive->Database(), "DELETE FROM samples WHERE download_id = 3");
    Execute(archive->Database(), "DELETE FROM history_blocks WHERE logger_id = 2");
    Execute(archive->Database(), "DELETE FROM segments WHERE download_id = 3");
    Execute(archive->Database(), "DELETE FROM downloads WHERE id = 3");
    // With this row gone too, rows 1 and 2 form an unbroken chain that agrees with the downloads
    // left; what still tells is the printed row number, 3.
    Execute(archive->Database(), "DELETE FROM audit WHERE seq = 3");
    EXPECT_EQ(withHead(), "audit row 3 of the head given is missing: the trail ends at row 2");
}

class ArchiveSealTest : public ArchiveVerifyTest {
protected:
    SealKey NewKey(const char *name) {
        const LoadedSealKey made = MakeSealKey(m_folder.filePath(name).toStdString());
        EXPECT_TRUE(made.key) << made.problem.toStdString();
        // value_or keeps a failed creation from reading an empty optional; the EXPECT above has
        // reported it by then.
        return made.key.value_or(SealKey{});
    }

    // Checking a seal takes the public key alone. Each call adds a verify row to the trail, which
    // the tests delete where row numbers matter.
    QString VerifyWith(const Archive &archive, const QByteArray &publicKey) {
        VerifyOptions options;
        options.sealKey = publicKey;
        const VerifyReport report = VerifyArchive(archive, TestProvenance(), options);
        EXPECT_EQ(report.problem, "");
        return report.mismatch;
    }
};

// A seal holds against all that someone without its key can do to the database, and tells a wrong key.
TEST_F(ArchiveSealTest, ASealedTrailRewrittenOrSignedAgainWithoutTheKeyFailsVerify) {
    const auto archive = Open();
    ArchiveTwo(*archive);
    const SealKey key = NewKey("seal-key");
    const SealKey other = NewKey("other-key");
    EXPECT_EQ(VerifyWith(*archive, key.publicKey), "the audit trail holds no seal");
    // The check above added row 4; without it the seal takes that number, which the messages below
    // expect.
    Execute(archive->Database(), "DELETE FROM audit WHERE action = 'verify'");
    const SealOutcome sealed = SealArchive(*archive, key, TestProvenance());
    ASSERT_EQ(sealed.problem, "");
    // The seal covers the trail up to the row before it, 3, and is itself written as row 4, the
    // new head.
    EXPECT_EQ(sealed.sealed.row, 3);
    EXPECT_EQ(sealed.head.row, 4);
    EXPECT_EQ(VerifyWith(*archive, key.publicKey), "");
    EXPECT_EQ(VerifyWith(*archive, other.publicKey),
              "audit row 4 (seal): sealed with another key (" + PublicKeyText(key.publicKey) + ")");

    // The chain is recomputed over the seal's row too, but its details still hold row 3's old
    // hash.
    RewriteWhoArchived(archive->Database());
    EXPECT_EQ(VerifyArchive(*archive, TestProvenance()).mismatch, "") << "the chain alone cannot tell";
    EXPECT_EQ(VerifyWith(*archive, key.publicKey),
              "audit row 4 (seal): audit row 3 is not the row it sealed; the trail was rewritten");

    // The seal's head made to fit, or the seal made again with another key: the signature fails.
    Execute(archive->Database(), "DELETE FROM audit WHERE action = 'verify'");
    QSqlQuery row(archive->Database());
    ASSERT_TRUE(row.exec("SELECT hash FROM audit WHERE seq = 3") && row.next());
    const QString rewritten = row.value(0).toString();
    // Ends the SELECT before the same connection writes to that table.
    row.finish();
    // The seal now names the rewritten row 3, so comparing the hashes would pass. The signature
    // was made over the old hash and cannot be made anew without the key.
    Execute(archive->Database(), "UPDATE audit SET details = replace(details, ?, ?) WHERE seq = 4",
        {sealed.sealed.hash, rewritten});
    // The details are part of row 4's hash, so the chain has to be recomputed again, or it would
    // break before the signature is looked at.
    Rechain(archive->Database());
    EXPECT_EQ(VerifyWith(*archive, key.publicKey), "audit row 4 (seal): its signature does not match what it seals");
}

TEST_F(ArchiveSealTest, TheKeyFileIsTheUsersAloneAndNeverReplaced) {
    const std::string path = m_folder.filePath("seal-key").toStdString();
    const SealKey made = NewKey("seal-key");
    const LoadedSealKey again = MakeSealKey(path);
    // No key is handed out on refusal, so a caller cannot take the existing one for a new one.
    EXPECT_FALSE(again.key);
    EXPECT_TRUE(again.problem.endsWith(": a seal key is there already; it is kept")) << again.problem.toStdString();
    EXPECT_EQ(QFile(QString::fromStdString(path)).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    const LoadedSealKey read = ReadSealKey(path);
    ASSERT_TRUE(read.key) << read.problem.toStdString();
    // Read after the refused second call, the file still gives the first key.
    EXPECT_EQ(read.key->publicKey, made.publicKey);

    // setPermissions replaces the whole set, so the owner's rights are listed again beside the
    // added one. Reading must check this too, as rights can change after the key was made.
    QFile(QString::fromStdString(path)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    const LoadedSealKey shared = ReadSealKey(path);
    EXPECT_FALSE(shared.key);
    EXPECT_TRUE(shared.problem.contains("other users may read or own it")) << shared.problem.toStdString();
    // For a key file that does not exist, the message names the command that makes one.
    EXPECT_TRUE(ReadSealKey(m_folder.filePath("none").toStdString()).problem.contains("archive seal --new-key"));
}

}  // namespace
