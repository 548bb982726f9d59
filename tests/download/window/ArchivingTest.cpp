// SPDX-License-Identifier: MIT
// The download window and the archive: a download archived once its file is written, the outcome
// on the window's archive line, the erase question's word on unarchived samples, erases in the
// audit trail.
#include <QFile>

#include "archive/ArchiveDownloads.h"
#include "archive/ArchiveLoggers.h"
#include "archive/AuditTrail.h"
#include "convert/ConvertRecords.h"
#include "datafile/DataFile.h"
#include "datafile/IsoTime.h"
#include "download/window/DownloadWindowFixture.h"
#include "platform/Clock.h"
#include "support/FileBytes.h"

namespace {

class ArchivingTest : public DownloadWindowTest {
protected:
    void SetUp() override {
        DownloadWindowTest::SetUp();
        std::copy_n(u"Fridge 3", 8, session.LoggerConfig.description);
    }
    void TearDown() override {
        SetCurrentTimeForTesting(std::nullopt);
        session.loggerConfigClockAt = 0;
        DownloadWindowTest::TearDown();
    }

    // Downloads `records` and waits for the archive work it started.
    void DownloadAndArchive(const std::vector<uint8_t> &records) {
        Download(records);
        window.FinishArchiveWork();
    }

    std::string ArchiveLine() const { return window.ItemText(kArchiveStatus).toStdString(); }

    std::unique_ptr<Archive> OpenDefaultArchive() const {
        ArchiveLocation location;
        location.path = DefaultArchivePath();
        OpenedArchive opened = OpenArchive(location);
        EXPECT_TRUE(opened.archive) << opened.problem.toStdString();
        return std::move(opened.archive);
    }

    std::vector<std::string> AuditActions() const {
        std::vector<std::string> actions;
        const std::unique_ptr<Archive> archive = OpenDefaultArchive();
        if (archive)
            for (const AuditEntry &entry : ReadAuditTrail(archive->Database()))
                actions.push_back(entry.action.toStdString());
        return actions;
    }

    std::string Question() {
        questions.clear();
        eraseAnswer = false;
        ClickErase();
        EXPECT_EQ(questions.size(), 1u);
        return questions.empty() ? std::string() : questions[0].request.text.toStdString();
    }
};

const std::string kPlainQuestion = "Erase all records in the logger? Records not yet downloaded will be lost.";

TEST_F(ArchivingTest, ADownloadIsArchivedByteForByteAndTheLineSaysSoInTheLanguage) {
    const struct {
        int language;
        // After a first download, one overlapping it by two samples, then one of other values.
        std::string first, second, differing;
    } cases[] = {
        {0, "Archived: 3 new of 3 samples.", "Archived: 2 new of 4 samples.",
         "Archived: 0 new of 1 samples. 1 differ from the archived samples at the same times and are kept beside "
         "them."},
        {1, "Archiv\u00E9 : 3 nouveaux \u00E9chantillons sur 3.", "Archiv\u00E9 : 2 nouveaux \u00E9chantillons sur 4.",
         "Archiv\u00E9 : 0 nouveaux \u00E9chantillons sur 1. 1 diff\u00E8rent des \u00E9chantillons archiv\u00E9s aux "
         "m\u00EAmes instants et sont gard\u00E9s \u00E0 c\u00F4t\u00E9."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        QFile::remove(DefaultArchivePath());
        ChooseArchive(true);
        SetLanguage(c.language);
        window.OnInitDialog();
        Connect();
        const std::vector<uint8_t> records = Records(4, 5000, 60);
        DownloadAndArchive(std::vector<uint8_t>(records.begin(), records.begin() + 3 * 16));
        EXPECT_EQ(ArchiveLine(), c.first);
        const std::vector<uint8_t> firstFile = FileBytes(*chosenPath);

        std::vector<uint8_t> overlapping(records.begin() + 16, records.end());
        const std::vector<uint8_t> more = Records(1, 5240, 60);
        overlapping.insert(overlapping.end(), more.begin(), more.end());
        DownloadAndArchive(overlapping);
        EXPECT_EQ(ArchiveLine(), c.second);

        const std::unique_ptr<Archive> archive = OpenDefaultArchive();
        ASSERT_TRUE(archive);
        const LoggerList loggers = ArchivedLoggers(*archive);
        ASSERT_EQ(loggers.loggers.size(), 1u);
        EXPECT_EQ(loggers.loggers[0].samples, 5);
        EXPECT_EQ(loggers.loggers[0].first, 5000);
        EXPECT_EQ(loggers.loggers[0].last, 5240);
        const DownloadList downloads = DownloadsOf(*archive, loggers.loggers[0].id);
        ASSERT_EQ(downloads.downloads.size(), 2u);
        const QByteArray stored = ArchivedFile(*archive, downloads.downloads[0].id).bytes;
        EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.end()), firstFile);

        std::vector<uint8_t> changed = Records(1, 5000, 60);  // the first sample again, of other values
        changed[0] ^= 0x55;
        DownloadAndArchive(changed);
        EXPECT_EQ(ArchiveLine(), c.differing);

        DownloadAndArchive({});  // an empty logger: no file, nothing to archive, no line left over
        EXPECT_EQ(ArchiveLine(), "");
    }
}

// The archive's outcome goes on its own line: the log and the rest of the window read as they do
// without an archive.
TEST_F(ArchivingTest, TheLogIsTheSameWhetherArchivingIsOnOrOff) {
    std::vector<std::vector<std::string>> logs;
    for (const bool archiving : {false, true}) {
        ChooseArchive(archiving);
        window.OnInitDialog();
        Connect();
        DownloadAndArchive(Records(2, 5000, 60));
        logs.push_back(Lines());
        EXPECT_EQ(shellRequests.size(), logs.size());
    }
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(logs[1].back(), "2 records downloaded.");
}

TEST_F(ArchivingTest, WithArchivingOffNothingIsShownAndNothingArchived) {
    Connect();
    DownloadAndArchive(Records(2, 5000, 60));
    EXPECT_EQ(ArchiveLine(), "");
    EXPECT_FALSE(QFile::exists(DefaultArchivePath()));
    EXPECT_EQ(Question(), kPlainQuestion);
    eraseAnswer = true;
    ClickErase();
    device.eraseReplies = {'3'};
    RunSteps();
    window.FinishArchiveWork();
    EXPECT_EQ(ArchiveLine(), "");
    EXPECT_FALSE(QFile::exists(DefaultArchivePath()));
}

// A file that is no archive, a folder that cannot hold one: the data file is written all the same,
// the line says why and that it waits to be archived, and the file in the archive's place is left
// as it was.
TEST_F(ArchivingTest, AnArchiveThatCannotBeOpenedLeavesTheDataFileAndSaysHowToAddItLater) {
    const QString notAnArchive = exeFolder.path() + QStringLiteral("/notes.sqlite");
    {
        QFile file(notAnArchive);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    const struct {
        const char *name;
        QString path;
        int language;
        std::string start;
    } cases[] = {
        {"not a database", notAnArchive, 0, "Not archived: "},
        {"no such folder", exeFolder.path() + QStringLiteral("/missing/archive.sqlite"), 1, "Non archiv\u00E9 : "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChooseArchive(true, c.path);
        SetLanguage(c.language);
        window.OnInitDialog();
        Connect();
        const std::vector<uint8_t> records = Records(3, 5000, 60);
        DownloadAndArchive(records);

        EXPECT_EQ(FileBytes(*chosenPath), DataFileBytes(ConvertRecords(records, session.LoggerConfig)));
        const std::string line = ArchiveLine();
        EXPECT_TRUE(line.starts_with(c.start)) << line;
        // Built in steps: GCC 12's -Wrestrict misreads a literal + string&& at -O2.
        std::string named = " ";
        named += chosenPath->toStdString();
        named += ' ';
        EXPECT_TRUE(line.find(named) != std::string::npos) << line;
        EXPECT_TRUE(line.find("qm471-cli archive import --pending") != std::string::npos) << line;
        EXPECT_GT(line.size(), c.start.size() + 40) << "a reason: " << line;
        EXPECT_EQ(Lines().back(),
                  c.language == 0 ? "3 records downloaded." : "3 enregistrements t\u00E9l\u00E9charg\u00E9s");
    }
    EXPECT_EQ(FileBytes(notAnArchive), std::vector<uint8_t>(4096, 'x'));
}

// The logger records every interval (60 s here) up to its clock: once one has passed since the
// archive's last sample, it holds samples the archive lacks. Its clock, read before the question
// and run on since, decides, whichever way it is off from the PC's.
TEST_F(ArchivingTest, TheEraseQuestionSaysWhatTheArchiveLacksBeforeAndNotAfterADownload) {
    ChooseArchive(true);
    session.LoggerConfig.clock = 5100;
    session.loggerConfigClockAt = 5100;
    session.LoggerConfig.intervalSeconds = 60;
    SetCurrentTimeForTesting(5100);
    Connect();
    EXPECT_EQ(Question(),
              kPlainQuestion + " The archive holds no samples of this logger: its records are not archived.");

    Download(Records(2, 5000, 60));  // the last sample at 5060; asking waits for its archiving
    EXPECT_EQ(Question(), kPlainQuestion);
    SetCurrentTimeForTesting(5120);  // the logger's clock has run on to 5120
    const std::string newer = kPlainQuestion + " The logger holds samples recorded after the archive's last one (" +
                              IsoTime(5060, false) + "): they are not archived.";
    EXPECT_EQ(Question(), newer);
    const struct {
        const char *name;
        uint32_t clock;
        int64_t clockAt;
        int64_t now;
        bool newer;
    } clocks[] = {
        {"behind the PC's by an hour, just read", 5100, 8700, 8700, false},
        {"behind by an hour, read 30 s ago", 5090, 8670, 8700, true},
        {"ahead of the PC's by an hour, just read", 5100, 1500, 1500, false},
        {"ahead by an hour, read 20 s ago", 5100, 1500, 1520, true},
    };
    for (const auto &c : clocks) {
        session.LoggerConfig.clock = c.clock;
        session.loggerConfigClockAt = c.clockAt;
        SetCurrentTimeForTesting(c.now);
        EXPECT_EQ(Question(), c.newer ? newer : kPlainQuestion) << c.name;
    }

    SetLanguage(1);
    std::string frenchEnd = "(";  // built in steps: GCC 12 at -O2 misreads "(" + string&& as overlapping copies
    frenchEnd += IsoTime(5060, false);
    frenchEnd += ") : ils ne sont pas archiv\u00E9s.";
    EXPECT_TRUE(Question().ends_with(frenchEnd));

    SetLanguage(0);
    ChooseArchive(true, exeFolder.path() + QStringLiteral("/missing/archive.sqlite"));
    const std::string unreadable = Question();
    EXPECT_TRUE(unreadable.starts_with(kPlainQuestion + " The archive could not be read (")) << unreadable;
    EXPECT_TRUE(unreadable.ends_with("): whether these records are archived is unknown.")) << unreadable;
    for (const std::string &call : DeviceCalls()) EXPECT_NE(call, "StartErase") << "every question was answered No";
}

TEST_F(ArchivingTest, AnEraseIsInTheAuditTrailAndOneThatCannotBeRecordedStaysDone) {
    ChooseArchive(true);
    Connect();
    DownloadAndArchive(Records(2, 5000, 60));
    device.eraseReplies = {'1', '3'};
    ClickErase();
    RunSteps();
    window.FinishArchiveWork();
    EXPECT_EQ(Lines().back(), "Erase finish!");
    EXPECT_EQ(AuditActions(), (std::vector<std::string>{"download", "erase"}));
    EXPECT_EQ(ArchiveLine(), "Archived: 2 new of 2 samples.") << "a recorded erase adds nothing to the line";

    ChooseArchive(true, exeFolder.path() + QStringLiteral("/missing/archive.sqlite"));
    device.eraseReplies = {'3'};
    ClickErase();
    RunSteps();
    window.FinishArchiveWork();
    EXPECT_EQ(Lines().back(), "Erase finish!");
    EXPECT_TRUE(ArchiveLine().starts_with("Erased, but the archive's audit trail could not record it: "))
        << ArchiveLine();

    device.eraseReplies = {'2'};  // a failed erase is no erase: nothing to record
    ChooseArchive(true);
    ClickErase();
    RunSteps();
    window.FinishArchiveWork();
    EXPECT_EQ(Lines().back(), "Erase record data failed!");
    EXPECT_EQ(AuditActions(), (std::vector<std::string>{"download", "erase"}));
}

// Closing the window while an archiving runs lets it finish whole.
TEST_F(ArchivingTest, ClosingWhileArchivingLetsTheArchivingFinish) {
    ChooseArchive(true);
    {
        CDownLoadDlg closing(session);
        closing.OnInitDialog();
        closing.OnTimer(1);
        session.FinishCalls();
        device.records = Records(500, 5000, 60);
        closing.OnDownloadClicked();
        session.FinishCalls();
        for (int i = 0; i < 1000 && closing.IsTimerRunning(2); ++i) {
            closing.OnTimer(2);
            session.FinishCalls();
        }
        closing.OnCloseClicked();
    }
    const std::unique_ptr<Archive> archive = OpenDefaultArchive();
    ASSERT_TRUE(archive);
    const LoggerList loggers = ArchivedLoggers(*archive);
    ASSERT_EQ(loggers.loggers.size(), 1u);
    EXPECT_EQ(loggers.loggers[0].samples, 500);
}

}  // namespace
