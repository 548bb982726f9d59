// SPDX-License-Identifier: MIT
// The data files written but not archived: each waits in the queue until it is archived as the
// download it was, never with other bytes, and never twice.
#include <gtest/gtest.h>

#include <QFile>
#include <fstream>

#include "ArchiveFixture.h"
#include "archive/ArchiveChoice.h"
#include "archive/ArchiveVerify.h"
#include "archive/ChosenArchive.h"
#include "archive/PendingArchive.h"
#include "archive/Sha256.h"

namespace {

// Checks the queue of data files through its whole cycle against a real archive: an entry goes in
// with the file's path, SHA-256, reason, time and perhaps a configuration, and comes out only once
// its bytes are archived. The first two tests queue entries by hand and run the retry over them;
// the last lets the download's own archiving fill and empty the queue. The queue and the archiving
// choice live in the fixture's temporary folder, so the calls in a test build on what earlier ones
// left there.
constexpr uint32_t kStart = 1797235200;

class PendingArchiveTest : public ArchiveTest {
protected:
    // The trailing slash matters, as file names are appended to this directly.
    std::string Folder() const { return m_folder.path().toStdString() + "/"; }

    // Writes `bytes` as a data file and queues it as a download whose archiving did not finish.
    PendingFile Written(const char *name, const std::vector<uint8_t> &bytes) {
        const std::string path = Folder() + name;
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
        // Zeroed first, so whatever follows the five copied characters of the model code stays
        // zero.
        LoggerConfigRecord config{};
        std::copy_n("QM471", 5, config.modelCode);
        // The digest is taken from the bytes in memory, not from the file, which may still be
        // partly buffered until `file` closes on return.
        const PendingFile pending{path,
                                  Sha256Hex(QByteArray(reinterpret_cast<const char *>(bytes.data()),
                                                       static_cast<qsizetype>(bytes.size()))),
                                  QStringLiteral("its archiving did not finish"), kStart, config};
        EXPECT_EQ(AddPendingFile(Folder(), pending), "");
        return pending;
    }
};

// Four entries, one for each way a retry can meet a file; the results are checked by position, in
// the order queued.
TEST_F(PendingArchiveTest, EachWaitingFileIsArchivedOnceAsItWasWrittenOrSaidToBeGoneOrChanged) {
    const auto archive = Open();
    const std::vector<uint8_t> day1 = FixtureFile({Steady(kStart, 60, 10)});
    const std::vector<uint8_t> day2 = FixtureFile({Steady(kStart, 60, 20)});
    const PendingFile waiting = Written("day1.dat", day1);
    const PendingFile gone = Written("gone.dat", day2);
    const PendingFile changed = Written("changed.dat", day2);
    QFile::remove(QString::fromStdString(gone.path));
    {
        // The scope closes the file, so the added byte is on disk before the retry compares
        // digests.
        QFile edit(QString::fromStdString(changed.path));
        ASSERT_TRUE(edit.open(QIODevice::Append));
        edit.write("x");
    }
    // Archived by a program stopped before it could take the file off the queue.
    const PendingFile committed = Written("committed.dat", day2);
    // Archives the same bytes as committed.dat while its entry stays queued, which is the state a
    // stop between commit and removal leaves.
    ASSERT_EQ(Store(*archive, day2).problem, "");
    ASSERT_EQ(ReadPendingFiles(Folder()).files.size(), 4u);

    const std::vector<PendingRetry> retried = RetryPendingFiles(Folder(), *archive);
    ASSERT_EQ(retried.size(), 4u);
    EXPECT_EQ(retried[0].outcome, PendingRetry::Outcome::kArchived);
    EXPECT_FALSE(retried[0].archived.alreadyArchived);
    EXPECT_EQ(retried[1].outcome, PendingRetry::Outcome::kMissing);
    EXPECT_EQ(retried[2].outcome, PendingRetry::Outcome::kChanged);
    EXPECT_EQ(retried[3].outcome, PendingRetry::Outcome::kArchived);
    EXPECT_TRUE(retried[3].archived.alreadyArchived) << "never archived twice";

    // Four entries but two downloads: day1 added by the retry, day2 by the direct store above; the
    // retry of committed.dat added none.
    EXPECT_EQ(CountOf(*archive, "SELECT COUNT(*) FROM downloads"), 2);
    EXPECT_EQ(CountOf(*archive, "SELECT COUNT(*) FROM downloads WHERE kind = 'download' AND configuration IS NOT NULL"), 2);
    const PendingList left = ReadPendingFiles(Folder());
    ASSERT_EQ(left.files.size(), 2u);
    EXPECT_EQ(left.files[0].path, gone.path);
    EXPECT_EQ(left.files[1].path, changed.path);
    // A second retry meets just the missing and the changed file again, as the first took the
    // archived ones off.
    EXPECT_TRUE(RetryPendingFiles(Folder(), *archive).size() == 2u) << "what cannot be archived stays said";
    const VerifyReport report = VerifyArchive(*archive, TestProvenance());
    EXPECT_TRUE(report.mismatch.isEmpty() && report.problem.isEmpty()) << report.mismatch.toStdString();
}

// A file name is bytes, UTF-8 or not: the queue keeps them, so the file is found and archived.
TEST_F(PendingArchiveTest, AFileWhoseNameIsNotUtf8IsFoundAndArchived) {
    const auto archive = Open();
    const std::vector<uint8_t> bytes = FixtureFile({Steady(kStart, 60, 10)});
    // The bytes ff and fe occur in no valid UTF-8, so a path passed through a text conversion
    // would come back different.
    const PendingFile waiting{Folder() + "\xff\xfe caf\xc3\xa9 100%.dat",
                              Sha256Hex(QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()))),
                              QStringLiteral("archiving was off"), kStart, std::nullopt};
    // Written through a byte path, since a QString could not carry this name; the temporary stream
    // closes at the end of the statement, before the file is queued.
    std::ofstream(waiting.path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(AddPendingFile(Folder(), waiting), "");
    const PendingList listed = ReadPendingFiles(Folder());
    ASSERT_EQ(listed.files.size(), 1u) << listed.problem.toStdString();
    EXPECT_EQ(listed.files[0].path, waiting.path);
    const std::vector<PendingRetry> retried = RetryPendingFiles(Folder(), *archive);
    ASSERT_EQ(retried.size(), 1u);
    EXPECT_EQ(retried[0].outcome, PendingRetry::Outcome::kArchived);
    EXPECT_TRUE(ReadPendingFiles(Folder()).files.empty());
}

// A download's archiving: queued before it starts, taken off once it commits; a failure leaves it
// queued with its reason, and archiving off leaves it queued for when it is on again.
TEST_F(PendingArchiveTest, ADownloadWaitsInTheQueueUntilItsArchivingCommits) {
    const std::vector<uint8_t> bytes = FixtureFile({Steady(kStart, 60, 10)});
    LoggerConfigRecord config{};
    std::copy_n("QM471", 5, config.modelCode);
    const QString file = m_folder.filePath("day.dat");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
    // Puts the buffered bytes on disk before the archiving is given the file's path.
    written.close();

    ArchiveChoice choice{m_location, false, false};
    std::error_code error;
    ASSERT_TRUE(WriteArchiveChoice(choice, Folder(), error));
    EXPECT_EQ(ArchiveWrittenDownload(Folder(), bytes, file, config).outcome, DownloadArchiving::Outcome::kOff);
    ASSERT_EQ(ReadPendingFiles(Folder()).files.size(), 1u);
    EXPECT_EQ(ReadPendingFiles(Folder()).files[0].reason, "archiving was off");

    ArchiveChoice broken = choice;
    broken.archiving = true;
    broken.location.engine = ArchiveEngine::kSqlite;
    // SQLite creates a missing database file but not a missing folder, so opening fails whichever
    // engine the test runs on.
    broken.location.path = m_folder.filePath("missing/archive.sqlite");
    ASSERT_TRUE(WriteArchiveChoice(broken, Folder(), error));
    const DownloadArchiving failed = ArchiveWrittenDownload(Folder(), bytes, file, config);
    EXPECT_EQ(failed.outcome, DownloadArchiving::Outcome::kFailed);
    // Still one entry: queueing the same download again does not add a second, and its reason is
    // now the latest one.
    ASSERT_EQ(ReadPendingFiles(Folder()).files.size(), 1u);
    EXPECT_EQ(ReadPendingFiles(Folder()).files[0].reason, failed.problem);

    choice.archiving = true;
    ASSERT_TRUE(WriteArchiveChoice(choice, Folder(), error));
    const DownloadArchiving archived = ArchiveWrittenDownload(Folder(), bytes, file, config);
    ASSERT_EQ(archived.outcome, DownloadArchiving::Outcome::kArchived) << archived.problem.toStdString();
    EXPECT_TRUE(ReadPendingFiles(Folder()).files.empty());
    // Three attempts at the same bytes leave one download, from the attempt that committed.
    EXPECT_EQ(CountOf(*Open(), "SELECT COUNT(*) FROM downloads"), 1);
}

}  // namespace
