// SPDX-License-Identifier: MIT
// What goes wrong: a failure half way through an archiving, an archive that cannot be reached or
// written, a full disk, and two programs archiving the same logger at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QSqlQuery>
#include <cstdlib>

#include "ArchiveFixture.h"
#include "archive/ArchiveHistory.h"
#include "archive/ArchiveVerify.h"
#include "support/ToolRunner.h"

namespace {

constexpr uint32_t kStart = 1797235200;

using ArchiveFaultTest = ArchiveTest;

int64_t Rows(const Archive &archive) {
    return CountOf(archive,
                   "SELECT (SELECT COUNT(*) FROM loggers) + (SELECT COUNT(*) FROM downloads) + "
                   "(SELECT COUNT(*) FROM segments) + (SELECT COUNT(*) FROM samples) + "
                   "(SELECT COUNT(*) FROM history_blocks) + "
                   "(SELECT COUNT(*) FROM audit)");
}

// A step of an archiving fails, the bulk of the samples or the audit row that ends it: nothing of it
// stays, and the next one works.
TEST_F(ArchiveFaultTest, AFailedStepLeavesNothingOfTheArchiving) {
    const auto archive = Open();
    ASSERT_TRUE(Store(*archive, FixtureFile({Steady(kStart, 60, 10)})).problem.isEmpty());
    const int64_t before = Rows(*archive);
    SegmentHeader otherLogger = FixtureHeader();
    otherLogger.description = {u'F', u'r', u'e', u'e', u'z', u'e', u'r'};
    const bool sqlite = m_location.engine == ArchiveEngine::kSqlite;
    if (!sqlite)
        RunOn(*archive,
              "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
              "$$ BEGIN RAISE EXCEPTION 'refused by the test'; END $$");
    for (const QString table : {"history_blocks", "audit"}) {
        SCOPED_TRACE(table.toStdString());
        RunOn(*archive,
              sqlite ? "CREATE TRIGGER refuse BEFORE INSERT ON " + table +
                           " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"
                     : "CREATE TRIGGER refuse BEFORE INSERT ON " + table + " FOR EACH ROW EXECUTE FUNCTION refuse()");
        for (const auto &file :
             {FixtureFile({Steady(kStart, 60, 30)}), FixtureFile({Steady(kStart, 60, 30)}, otherLogger)}) {
            const ArchivedDownload failed = Store(*archive, file);
            EXPECT_EQ(failed.problem, "refused by the test");
            EXPECT_EQ(Rows(*archive), before);
        }
        RunOn(*archive, "DROP TRIGGER refuse" + QString(sqlite ? "" : " ON " + table));
    }
    const ArchivedDownload archived = Store(*archive, FixtureFile({Steady(kStart, 60, 30)}));
    EXPECT_TRUE(archived.problem.isEmpty()) << archived.problem.toStdString();
    EXPECT_EQ(archived.added, 20u);
}

TEST_F(ArchiveFaultTest, AnArchiveThatCannotBeReachedSaysWhy) {
    struct Case {
        ArchiveLocation location;
        const char *reason;
    };
    std::vector<Case> cases;
    if (m_location.engine == ArchiveEngine::kSqlite) {
        ArchiveLocation missingFolder;
        missingFolder.path = m_folder.filePath("missing/archive.sqlite");
        cases.push_back({missingFolder, "unable to open database file"});
    } else {
        ArchiveLocation serverDown = m_location;
        serverDown.host = m_folder.path();  // a folder with no server's socket in it
        cases.push_back({serverDown, "No such file or directory"});
        ArchiveLocation unknownUser = m_location;
        unknownUser.user = "intruder";
        cases.push_back({unknownUser, "role \"intruder\" does not exist"});
    }
    for (const Case &c : cases) {
        const OpenedArchive opened = OpenArchive(c.location);
        EXPECT_FALSE(opened.archive);
        EXPECT_TRUE(opened.problem.startsWith(ArchiveLocationText(c.location) + ": ")) << opened.problem.toStdString();
        EXPECT_TRUE(opened.problem.contains(c.reason)) << opened.problem.toStdString();
        EXPECT_FALSE(opened.problem.contains('\n'));
    }
}

// The test's data files, written where the client can read them.
QString WriteFile(const QString &path, const std::vector<uint8_t> &bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
    file.setPermissions(file.permissions() | QFile::ReadOther);
    return path;
}

std::string Client() { return std::getenv("QM471_ARCHIVE_CLIENT"); }

// Runs the client as a user who may read the archive's file but not write it.
ToolResult AsReader(const QString &archiveFile, const QString &folder, std::vector<std::string> args) {
    QFile(folder).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                 QFile::ExeOther);
    if (geteuid() != 0) {
        QFile(archiveFile).setPermissions(QFile::ReadOwner | QFile::ReadOther);
        return RunProgram(Client(), args);
    }
    // Root writes to any file: the client runs as nobody.
    QFile(archiveFile).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    args.insert(args.begin(), {"-u", "nobody", "--", Client()});
    return RunProgram("/usr/sbin/runuser", args);
}

// An archive this user may only read (another user's file; a login granted SELECT alone): an
// archiving is refused whole, and verify checks it all the same, saying it could not add its row.
TEST_F(ArchiveFaultTest, AnArchiveTheUserMayOnlyReadRefusesArchivingAndIsStillVerified) {
    ASSERT_TRUE(Store(*Open(), FixtureFile({Steady(kStart, 60, 10)})).problem.isEmpty());
    const QString file = WriteFile(m_folder.filePath("day2.dat"), FixtureFile({Steady(kStart, 60, 20)}));
    if (m_location.engine == ArchiveEngine::kSqlite) {
        const std::string location = ArchiveLocationText(m_location).toStdString();
        const ToolResult imported =
            AsReader(m_location.path, m_folder.path(), {"import", location, file.toStdString()});
        EXPECT_EQ(imported.exitCode, 1) << imported.err;
        EXPECT_EQ(imported.out, "not archived: attempt to write a readonly database\n");
        const ToolResult verified = AsReader(m_location.path, m_folder.path(), {"verify", location});
        EXPECT_EQ(verified.exitCode, 0) << verified.err;
        const QString head = AuditChainHead(Open()->Database()).Text();
        EXPECT_EQ(verified.out, "all match\nnot in the audit trail: attempt to write a readonly database\nchain head: " +
                                    head.toStdString() + "\n");
        EXPECT_TRUE(head.startsWith("1:")) << head.toStdString();
        QFile(m_location.path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    } else {
        const QString reader = m_location.database + "_reader";
        RunOn(*Open(), "CREATE ROLE " + reader + " LOGIN");
        RunOn(*Open(), "GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + reader);
        ArchiveLocation asReader = m_location;
        asReader.user = reader;
        const OpenedArchive opened = OpenArchive(asReader);
        ASSERT_TRUE(opened.archive) << opened.problem.toStdString();
        const ArchivedDownload archived = Store(*opened.archive, FixtureFile({Steady(kStart, 60, 20)}));
        EXPECT_TRUE(archived.problem.startsWith("permission denied for table")) << archived.problem.toStdString();
        const VerifyReport report = VerifyArchive(*opened.archive, TestProvenance());
        EXPECT_TRUE(report.mismatch.isEmpty() && report.problem.isEmpty()) << report.mismatch.toStdString();
        EXPECT_EQ(report.samples, 10u);
        EXPECT_EQ(report.recordProblem, "permission denied for table audit");
        EXPECT_EQ(report.head, AuditChainHead(Open()->Database()));
        EXPECT_EQ(report.head.row, 1);
    }
    const auto archive = Open();
    EXPECT_EQ(HistoryRowCount(*archive), 10);
    EXPECT_EQ(CountOf(*archive, "SELECT COUNT(*) FROM audit"), 1);
}

// A write the system refuses half way (here past a file-size limit, as a full disk refuses one).
TEST_F(ArchiveFaultTest, AFailedWriteRollsTheArchivingBackWhole) {
    if (m_location.engine != ArchiveEngine::kSqlite) GTEST_SKIP() << "the disk under an SQLite file";
    ASSERT_TRUE(Store(*Open(), FixtureFile({Steady(kStart, 60, 10)})).problem.isEmpty());
    const qint64 size = QFile(m_location.path).size();
    const QString file = WriteFile(m_folder.filePath("big.dat"), FixtureFile({Steady(kStart, 60, 20000)}));
    // The process may make no file larger than the archive is now plus 64 KiB.
    const ToolResult result =
        RunProgram("/usr/bin/prlimit", {"--fsize=" + std::to_string(size + 65536), "--", Client(), "import",
                                        ArchiveLocationText(m_location).toStdString(), file.toStdString()});
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_EQ(result.out, "not archived: disk I/O error\n");
    const auto archive = Open();
    EXPECT_EQ(HistoryRowCount(*archive), 10);
    EXPECT_EQ(CountOf(*archive, "SELECT COUNT(*) FROM downloads"), 1);
    const VerifyReport report = VerifyArchive(*archive, TestProvenance());
    EXPECT_TRUE(report.mismatch.isEmpty() && report.problem.isEmpty()) << report.mismatch.toStdString();
}

// Two programs archive overlapping downloads of one logger at the same moment, the first two into an
// archive that does not exist yet: both succeed, and each sample is there once.
TEST_F(ArchiveFaultTest, TwoProgramsArchivingTheSameLoggerAtOnceStoreEverySampleOnce) {
    constexpr int kPart = 14000;  // five of them: more rows than verify reads in one batch
    const std::string location = ArchiveLocationText(m_location).toStdString();
    for (int round = 0; round < 2; ++round) {
        const int first = round * 2 * kPart;
        const std::string a = WriteFile(m_folder.filePath(QStringLiteral("a%1.dat").arg(round)),
                                        FixtureFile({Steady(kStart, 60, first + 2 * kPart)}))
                                  .toStdString();
        std::vector<uint8_t> b = FixtureFile({Steady(kStart, 60, first + 3 * kPart)});
        const std::string bPath = WriteFile(m_folder.filePath(QStringLiteral("b%1.dat").arg(round)), b).toStdString();
        const int one = StartProgram(Client(), {"import", location, a});
        const int other = StartProgram(Client(), {"import", location, bPath});
        EXPECT_EQ(WaitTool(one), 0) << "round " << round;
        EXPECT_EQ(WaitTool(other), 0) << "round " << round;
    }
    const auto archive = Open();
    EXPECT_EQ(HistoryRowCount(*archive), 5 * kPart);
    EXPECT_EQ(CountOf(*archive, "SELECT COUNT(*) FROM samples WHERE variant > 0"), 0);
    EXPECT_EQ(CountOf(*archive, "SELECT COUNT(*) FROM downloads"), 4);
    const LoggerHistory history = ReadHistory(*archive, 1, {});
    EXPECT_EQ(history.content.segments.size(), 1u);
    EXPECT_EQ(history.content.samples.size(), static_cast<std::size_t>(5 * kPart));
    const VerifyReport report = VerifyArchive(*archive, TestProvenance());
    EXPECT_TRUE(report.mismatch.isEmpty() && report.problem.isEmpty()) << report.mismatch.toStdString();
}

}  // namespace
