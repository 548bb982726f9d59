// SPDX-License-Identifier: MIT
// The chosen archive as the programs use it: a written download archived or not, and what the
// archive holds of the attached logger before an erase.
#include <gtest/gtest.h>

#include <algorithm>

#include "ArchiveFixture.h"
#include "archive/ArchiveChoice.h"
#include "archive/ArchiveLoggers.h"
#include "archive/ChosenArchive.h"

namespace {

constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00:00 UTC

// The functions under test are given the program's folder, not an archive, and find the archive
// through the choice stored there. A test can therefore call Choose again midway, and the next
// call follows the new choice.
class ChosenArchiveTest : public ArchiveTest {
protected:
    // The program's folder, where the choice is stored (a writable folder keeps it beside).
    std::string ProgramFolder() const { return m_program.path().toStdString() + "/"; }

    // Only the choice is written; the archive it names is not opened, so a location that cannot
    // work is accepted here too.
    void Choose(const ArchiveLocation &location, bool archiving) {
        std::error_code error;
        ASSERT_TRUE(WriteArchiveChoice({location, archiving}, ProgramFolder(), error)) << error.message();
    }

    // The attached logger as the fixture's files describe it.
    static LoggerConfigRecord Attached() {
        // The braces zero the whole record, so the bytes after the copied model code and
        // description are zero. Both must equal what FixtureHeader holds, or the logger is taken
        // for another one.
        LoggerConfigRecord config{};
        std::copy_n("QM471", 5, config.modelCode);
        const SegmentHeader header = FixtureHeader();
        std::copy(header.description.begin(), header.description.end(), config.description);
        config.intervalSeconds = 60;
        return config;
    }

    // Holds the choice, in a file named archive; the folder is removed with the fixture.
    QTemporaryDir m_program;
};

TEST_F(ChosenArchiveTest, AWrittenDownloadIsArchivedUnlessArchivingIsOff) {
    Choose(m_location, false);
    const std::vector<uint8_t> first = FixtureFile({Steady(kStart, 60, 10)});
    EXPECT_EQ(ArchiveWrittenDownload(ProgramFolder(), first, QStringLiteral("a.dat"), Attached()).outcome,
              DownloadArchiving::Outcome::kOff);
    const ArchivedUntil before = ArchivedUntilFor(ProgramFolder(), Attached());
    EXPECT_TRUE(before.problem.isEmpty()) << before.problem.toStdString();
    // With nothing archived yet the logger is not known, which is an answer and not a problem.
    EXPECT_FALSE(before.known);

    Choose(m_location, true);
    const DownloadArchiving archived =
        ArchiveWrittenDownload(ProgramFolder(), first, QStringLiteral("a.dat"), Attached());
    ASSERT_EQ(archived.outcome, DownloadArchiving::Outcome::kArchived) << archived.problem.toStdString();
    // All ten count as new, so the call made while archiving was off left nothing behind.
    EXPECT_EQ(archived.details.added, 10u);
    const ArchivedUntil after = ArchivedUntilFor(ProgramFolder(), Attached());
    EXPECT_TRUE(after.known);
    // Ten samples a minute apart: the last is number 9, at 08:09:00.
    EXPECT_EQ(after.lastSample, std::optional<int64_t>(kStart + 9 * 60));

    LoggerConfigRecord other = Attached();
    // One character of the description is enough to make it another logger.
    other.description[0] = u'X';
    EXPECT_FALSE(ArchivedUntilFor(ProgramFolder(), other).known) << "another logger's history";
}

// A logger whose description was never set has a history like any other.
TEST_F(ChosenArchiveTest, ALoggerWithoutADescriptionIsArchivedAndFound) {
    Choose(m_location, true);
    SegmentHeader unnamed = FixtureHeader();
    // The description is cleared both in the file's header and in the attached logger's record,
    // since the two are matched with each other.
    unnamed.description.fill(0);
    LoggerConfigRecord config = Attached();
    std::fill(std::begin(config.description), std::end(config.description), 0);
    const std::vector<uint8_t> file = FixtureFile({Steady(kStart, 60, 4)}, unnamed);
    const DownloadArchiving archived = ArchiveWrittenDownload(ProgramFolder(), file, QStringLiteral("a.dat"), config);
    ASSERT_EQ(archived.outcome, DownloadArchiving::Outcome::kArchived) << archived.problem.toStdString();
    const ArchivedUntil until = ArchivedUntilFor(ProgramFolder(), config);
    EXPECT_TRUE(until.problem.isEmpty()) << until.problem.toStdString();
    EXPECT_TRUE(until.known);
    EXPECT_EQ(until.lastSample, std::optional<int64_t>(kStart + 3 * 60));
}

// The data file is written by then: a failure only says why it was not archived.
TEST_F(ChosenArchiveTest, AnArchiveThatCannotBeOpenedOrAChoiceThatCannotBeReadIsAReason) {
    ArchiveLocation nowhere;
    // SQLite creates a missing database file but not a missing folder, so opening fails.
    nowhere.path = m_folder.filePath(QStringLiteral("no folder/archive.sqlite"));
    Choose(nowhere, true);
    const std::vector<uint8_t> file = FixtureFile({Steady(kStart, 60, 3)});
    const DownloadArchiving failed = ArchiveWrittenDownload(ProgramFolder(), file, QStringLiteral("a.dat"), Attached());
    EXPECT_EQ(failed.outcome, DownloadArchiving::Outcome::kFailed);
    EXPECT_FALSE(failed.problem.isEmpty());
    EXPECT_FALSE(ArchivedUntilFor(ProgramFolder(), Attached()).problem.isEmpty());

    // Truncating replaces the choice just written by a line that is no choice.
    QFile choice(QString::fromStdString(ProgramFolder() + "archive"));
    ASSERT_TRUE(choice.open(QIODevice::WriteOnly | QIODevice::Truncate));
    choice.write("location=nonsense\n");
    // Closing writes out what QFile has buffered, so that the next call reads the new text.
    choice.close();
    const DownloadArchiving unread = ArchiveWrittenDownload(ProgramFolder(), file, QStringLiteral("a.dat"), Attached());
    // A choice that cannot be read counts as a failure, not as archiving turned off; the user
    // would otherwise not learn why nothing was archived.
    EXPECT_EQ(unread.outcome, DownloadArchiving::Outcome::kFailed);
    EXPECT_TRUE(unread.problem.endsWith(QStringLiteral("not a choice of archive"))) << unread.problem.toStdString();
}

}  // namespace
