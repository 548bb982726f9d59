// SPDX-License-Identifier: MIT
// qm471-cli download against the emulated logger: the same bytes as the download window, no file
// on any failure, files kept without --force, and two programs downloading at once.
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "cli/CliFixture.h"
#include "datafile/CsvExport.h"
#include "datafile/DataFileReader.h"
#include "datafile/LoggerSample.h"
#include "device/LibraryDevice.h"
#include "download/DownLoadDlg.h"
#include "platform/ExeFolder.h"
#include "platform/StringTable.h"
#include "ui/FileSaveDialog.h"
#include "ui/Shell.h"

namespace {

// The download window's file for the logger's memory, made as the program makes it.
std::vector<uint8_t> WindowDownload(const QString &path) {
    // Device and session live as long as the function, and the window below borrows the session,
    // so the session has to outlast it.
    LibraryDevice device{QM471_EXE_FOLDER "libRH_Temp.so"};
    LoggerSession session{device};
    // The save dialog is replaced by a handler that answers with `path`, so no one has to click.
    // It holds `path` by reference and must be taken out again before this function returns.
    SetFileSaveHandlerForTesting([&](const FileSaveRequest &) { return path; });
    // Requests to the shell are swallowed, so a finished download opens nothing on the tester's
    // desktop.
    SetShellHandlerForTesting([](const ShellRequest &) {});
    // The configuration as the main window reads it at first contact.
    session.LoggerConfig = {};
    // LoggerOpen gives -1 on failure; reading or closing is tried only after a successful open,
    // and the logger is closed again before the window uses it.
    if (device.LoggerOpen() != -1) {
        device.LoggerReadConfig(&session.LoggerConfig);
        device.LoggerClose();
    }
    {
        // The inner block destroys the window while the session and both handlers are still in
        // place.
        CDownLoadDlg window(session);
        window.OnInitDialog();
        // Timer handlers are called by hand, as no event loop delivers ticks here. FinishCalls
        // follows each step that may start a device call, so the next step sees its result.
        window.OnTimer(1);
        session.FinishCalls();
        window.OnDownloadClicked();
        session.FinishCalls();
        // Timer 2 is ticked until the window stops it. The limit of 10000 ticks turns a download
        // that does not end into a failed comparison instead of a hung test.
        for (int i = 0; i < 10000 && window.IsTimerRunning(2); ++i) {
            window.OnTimer(2);
            session.FinishCalls();
        }
    }
    // Empty handlers go back in, since the save handler refers to a `path` that is gone once the
    // caller's expression ends.
    SetFileSaveHandlerForTesting({});
    SetShellHandlerForTesting({});
    session.LoggerConfig = {};
    return FileBytes(path);
}

TEST_F(CliTest, DownloadGivesTheSameBytesAsTheDownloadWindow) {
    // The settings are made before either download, so both files carry the same description, unit
    // and limits.
    Emu({"set-config", "description=Fridge 3", "unit=f", "high-temp=46", "low-temp=35"});
    Emu({"records", "generate", "3000", "60"});
    // A record takes 16 bytes in the logger, so 5000 bytes end in the middle of record 313 (5000 /
    // 16 = 312.5). Joining the pieces must work at any byte, not just between records.
    Emu({"fault", "short-read=5000"});  // reads come in pieces: both go on from where the last ended

    const ToolResult result = Cli({"download", "-o", File("cli.dat")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");  // no progress bar when stderr is not a terminal
    const std::vector<uint8_t> fromCli = FileBytes(Path("cli.dat"));
    const std::vector<uint8_t> fromWindow = WindowDownload(Path("window.dat"));
    // 3000 records give 6 + 84 + 36000 = 36090 bytes, and the bound is 36089. Without this check
    // two files that are both too short could compare equal.
    ASSERT_GT(fromWindow.size(), 6u + 84u + 3000u * 12u - 1);
    EXPECT_EQ(fromCli, fromWindow);  // same length, same bytes
    const DataFileContent content = ReadDataFileAt(File("cli.dat"));
    ASSERT_EQ(content.segments.size(), 1u);
    const std::string saved = "saved " + File("cli.dat") + ": 1 segment, 3000 records\n";
    // rfind with position 0 tests for a prefix; the hash after it is left open. All 3000 samples
    // count as new because the fixture gives each test an archive of its own.
    EXPECT_EQ(result.out.rfind(saved + "archived: 3000 new samples of 3000; audit chain head ", 0), 0u) << result.out;
}

TEST_F(CliTest, ExportAndSummaryReadTheDownloadedFileWithTheChartProgramsLibrary) {
    ASSERT_EQ(Cli({"download", "-o", File("a.dat"), "--csv", File("a.csv")}).exitCode, 0);
    const ToolResult exported = Cli({"export", File("a.dat"), "--csv", File("b.csv")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(FileBytes(Path("b.csv")), FileBytes(Path("a.csv")));  // download --csv writes the same export
    const DataFileContent content = ReadDataFileAt(File("a.dat"));
    // The expected text comes straight from the export library with both options set, so the
    // command's --fahrenheit and --utc are checked against it byte for byte.
    const std::string fahrenheit = CsvText(content, {true, true});
    ASSERT_EQ(Cli({"export", File("a.dat"), "--csv", File("f.csv"), "--fahrenheit", "--utc"}).exitCode, 0);
    EXPECT_EQ(FileBytes(Path("f.csv")), std::vector<uint8_t>(fahrenheit.begin(), fahrenheit.end()));

    const ToolResult summary = Cli({"summary", File("a.dat"), "--json"});
    ASSERT_EQ(summary.exitCode, 0) << summary.err;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(summary.out)).object();
    // The emulator's status is text, so the JSON number is turned into text before comparing. A
    // missing key would become 0.
    EXPECT_EQ(QString::number(json[QStringLiteral("records")].toInteger()), Status(QStringLiteral("records")));
    EXPECT_EQ(json[QStringLiteral("interval")], 300);
    // What the logger wrote into the file, as numbers: its description, unit and limits.
    EXPECT_EQ(json[QStringLiteral("description")], Status(QStringLiteral("description")));
    EXPECT_EQ(json[QStringLiteral("logger-unit")], Status(QStringLiteral("unit")));
    const QJsonObject limits = json[QStringLiteral("limits")].toObject();
    for (const auto &[key, emuKey] : {std::pair{"high-temp-c", "high-temp"}, std::pair{"low-temp-c", "low-temp"},
                                      std::pair{"high-rh", "high-rh"}, std::pair{"low-rh", "low-rh"}})
        EXPECT_EQ(QString::number(limits[QLatin1String(key)].toInteger()), Status(QLatin1String(emuKey))) << key;
    // The masked value itself is added up, so the sum is a number of samples as long as the flag
    // is the bit worth 1.
    std::size_t temperatureFlags = 0;
    for (const LoggerSample &sample : content.samples) temperatureFlags += sample.flags & kTemperatureAlarmFlag;
    EXPECT_EQ(json[QStringLiteral("alarm-flags")][QStringLiteral("temperature")].toInteger(),
              static_cast<qint64>(temperatureFlags));
    const std::string text = Cli({"summary", File("a.dat")}).out;
    // The leading line break ties the match to the start of a line, and the trailing one to its
    // end.
    EXPECT_NE(text.find("\ntemperature limits: 10.0 \u00B0C to 30.0 \u00B0C: 0 samples above (0 s), 0 below (0 s)\n"),
              std::string::npos)
        << text;
    // The match stops before the counts, which are not fixed here. The extra spaces line the
    // values up with those of the temperature line.
    EXPECT_NE(text.find("\nhumidity limits:    20 %RH to 80 %RH: "), std::string::npos) << text;

    // A file that cannot be written says why, in the system's words.
    const ToolResult unwritten = Cli({"export", File("a.dat"), "--csv", File("no-such-folder/b.csv")});
    EXPECT_EQ(unwritten.exitCode, 1);
    EXPECT_EQ(unwritten.err,
              "qm471-cli: could not write " + File("no-such-folder/b.csv") + ": No such file or directory\n");

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the command starts.
    std::ofstream(File("junk.dat")) << "not a data file";
    const ToolResult junk = Cli({"summary", File("junk.dat")});
    EXPECT_EQ(junk.exitCode, 1);
    // Only the program and file name are fixed; the reason that follows is left to the reader
    // library.
    EXPECT_EQ(junk.err.rfind("qm471-cli: " + File("junk.dat") + ": ", 0), 0u) << junk.err;
}

// However the output is named, the data file read or just written is never replaced: one line,
// exit 1, nothing touched. An existing CSV is replaced only with --force, by export as by download.
TEST_F(CliTest, NoCommandWritesOverItsInputOrAnExistingFileWithoutForce) {
    ASSERT_EQ(Cli({"download", "-o", File("c.dat")}).exitCode, 0);
    const std::vector<uint8_t> data = FileBytes(Path("c.dat"));
    // The folder must exist, or the system could not resolve `sub/../c.dat` at all.
    QDir(files.path()).mkdir(QStringLiteral("sub"));
    QFile::link(Path("c.dat"), Path("link.dat"));
    // Three names for one file: its own, a symbolic link and a detour through a folder. Comparing
    // the names as text would catch just the first.
    for (const char *output : {"c.dat", "link.dat", "sub/../c.dat"}) {
        // --force must make no difference here, as it allows replacing an old CSV but not the
        // input.
        for (const bool force : {false, true}) {
            std::vector<std::string> arguments = {"export", File("c.dat"), "--csv", File(output)};
            if (force) arguments.push_back("--force");
            const ToolResult result = Cli(arguments);
            EXPECT_EQ(result.exitCode, 1) << output;
            EXPECT_EQ(result.err, "qm471-cli: --csv names the data file itself; nothing written\n") << output;
        }
    }
    // same.dat does not exist yet, so this clash has to be found from the names. The empty output
    // and the missing file show that it is found before anything is written.
    const ToolResult same = Cli({"download", "-o", File("same.dat"), "--csv", File("same.dat"), "--force"});
    EXPECT_EQ(same.exitCode, 1);
    EXPECT_EQ(same.out, "");
    EXPECT_EQ(same.err, "qm471-cli: -o and --csv name the same file; nothing downloaded\n");
    EXPECT_FALSE(QFile::exists(Path("same.dat")));
    // Compared once after all the refused runs, so damage done by any one of them would show.
    EXPECT_EQ(FileBytes(Path("c.dat")), data);

    std::ofstream(File("old.csv")) << "kept";
    const ToolResult kept = Cli({"export", File("c.dat"), "--csv", File("old.csv")});
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_EQ(kept.err, "qm471-cli: " + File("old.csv") + " exists; --force replaces it\n");
    const std::vector<uint8_t> old = FileBytes(Path("old.csv"));
    EXPECT_EQ(std::string(old.begin(), old.end()), "kept");
    EXPECT_EQ(Cli({"export", File("c.dat"), "--csv", File("old.csv"), "--force"}).exitCode, 0);
    // More than the 4 bytes of "kept", so the old text really was replaced.
    EXPECT_GT(FileBytes(Path("old.csv")).size(), 4u);
}

// Root writing into a world-writable sticky folder (/tmp) through a link that another user planted
// there would replace root's own file: such a link is not followed, by either command.
TEST_F(CliTest, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a link that belongs to another user";
    ASSERT_EQ(Cli({"download", "-o", File("run.dat")}).exitCode, 0);
    std::ofstream(File("target")) << "root's own file";
    QDir(files.path()).mkdir(QStringLiteral("shared"));
    // 01777 is the sticky bit plus full access for all, as on /tmp. It is set by chmod because the
    // mode mkdir gives is cut by the umask.
    ASSERT_EQ(::chmod(File("shared").c_str(), 01777), 0);
    for (const char *name : {"shared/evil.csv", "shared/evil.dat"}) {
        ASSERT_TRUE(QFile::link(Path("target"), Path(name)));
        // lchown changes the owner of the link itself; chown would follow it and give away the
        // target, and the links would still be root's.
        ASSERT_EQ(::lchown(File(name).c_str(), 65534, 65534), 0);
    }
    // Both commands get --force, so the refusal cannot come from the check for an existing file.
    const struct {
        std::vector<std::string> arguments;
        const char *output;
    } cases[] = {
        {{"export", File("run.dat"), "--csv", File("shared/evil.csv"), "--force"}, "shared/evil.csv"},
        {{"download", "-o", File("shared/evil.dat"), "--force"}, "shared/evil.dat"},
    };
    for (const auto &c : cases) {
        const ToolResult result = Cli(c.arguments);
        EXPECT_EQ(result.exitCode, 1) << c.output;
        EXPECT_EQ(result.err, "qm471-cli: could not write " + File(c.output) +
                                  ": another user's link in a shared folder, not followed\n");
    }
    const std::vector<uint8_t> target = FileBytes(Path("target"));
    EXPECT_EQ(std::string(target.begin(), target.end()), "root's own file");
}

// The nightly timer's command: a copy of the programs has no download folder until the first download.
TEST_F(CliTest, ADownloadWithoutOutputMakesTheDownloadFolderItGoesTo) {
    // The fixture puts just the programs and the archive choice into the folder; this makes sure
    // the command itself creates `data`.
    ASSERT_FALSE(std::filesystem::exists(ProgramPath("data")));
    const ToolResult result = Cli({"download", "--no-archive"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // This local list hides the fixture's `files` folder for the rest of the test.
    const QStringList files = QDir(QString::fromStdString(ProgramPath("data"))).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_NE(result.out.find("saved " + ProgramPath("data") + "/" + files[0].toStdString() + ": "), std::string::npos)
        << result.out;
}

TEST_F(CliTest, AFailedDownloadExitsOneWithALineAndLeavesNoFile) {
    const struct {
        std::vector<QString> fault;
        const char *line;
    } cases[] = {
        {{QStringLiteral("open")}, "qm471-cli: the logger could not be opened\n"},
        {{QStringLiteral("record-size")}, "qm471-cli: the logger did not give the size of its records\n"},
        {{QStringLiteral("read-fail-at=9000")}, "qm471-cli: reading the records failed at byte 8192 of 13472; nothing written\n"},
        {{QStringLiteral("unplug-after-reads=1")}, "qm471-cli: reading the records failed at byte 8192 of 13472; nothing written\n"},
        {{QStringLiteral("report-size=1048577")},
         "qm471-cli: the logger reports 1048577 bytes of records, more than the 1048576 a download holds\n"},
    };
    // The lines above quote this size, so it is checked first: 842 records of 16 bytes are 13472.
    // Reads are 8192 bytes, so a fault at byte 9000 hits the second read and the message names
    // 8192, the last point reached.
    ASSERT_EQ(Status(QStringLiteral("record bytes")), QStringLiteral("13472"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Starts from a fresh logger, so that the fault of one case, an unplugged logger for
        // instance, does not reach the next.
        Emu({"reset"});
        QStringList fault{QStringLiteral("fault")};
        for (const QString &word : c.fault) fault << word;
        Emu(fault);
        const ToolResult result = Cli({"download", "-o", File("failed.dat")});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.line);
        EXPECT_EQ(result.out, "");
        // Hidden files are listed too, as a temporary with a leading dot would otherwise be
        // missed.
        EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList());  // no temporary either
        // The emulator is asked, not the program: after a failure at any stage the logger must not
        // stay open.
        EXPECT_EQ(Status(QStringLiteral("open")), QStringLiteral("no"));
    }
}

TEST_F(CliTest, AnExistingFileIsReplacedOnlyWithForce) {
    std::ofstream(File("kept.dat")) << "mine";
    const ToolResult refused = Cli({"download", "-o", File("kept.dat")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "qm471-cli: " + File("kept.dat") + " exists; --force replaces it\n");
    EXPECT_EQ(FileBytes(Path("kept.dat")), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));

    std::ofstream(File("kept.csv")) << "mine";
    // Only the CSV is in the way here. That new.dat is missing afterwards shows both names are
    // checked before the data file is written.
    EXPECT_EQ(Cli({"download", "-o", File("new.dat"), "--csv", File("kept.csv")}).exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(Path("new.dat")));

    const ToolResult forced = Cli({"download", "-o", File("kept.dat"), "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_GT(FileBytes(Path("kept.dat")).size(), 6u);

    // Zero records empty the memory. That is a success with exit 0, but it leaves no file, not
    // even one with a bare header.
    Emu({"records", "generate", "0", "60"});
    const ToolResult empty = Cli({"download", "-o", File("empty.dat")});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, "the logger holds no records; no file written\n");
    EXPECT_FALSE(QFileInfo::exists(Path("empty.dat")));
}

TEST_F(CliTest, TwoDownloadsAtOnceTakeTurnsAndBothGetEveryByte) {
    Emu({"records", "capacity", "65536"});
    Emu({"records", "generate", "65536", "60"});  // the whole 1 MiB: many reads to interleave
    // StartProgram does not wait for the program to end, so the second download starts while the
    // first may still be reading.
    const int first = StartProgram(ProgramPath("qm471-cli"), {"download", "-o", File("first.dat")});
    const int second = StartProgram(ProgramPath("qm471-cli"), {"download", "-o", File("second.dat")});
    EXPECT_EQ(WaitTool(first), 0);
    EXPECT_EQ(WaitTool(second), 0);
    const std::vector<uint8_t> one = FileBytes(Path("first.dat"));
    // The size is checked on its own first: 6 + 84 + 786432 = 786522 bytes. Equality alone would
    // also hold for two downloads cut short alike.
    EXPECT_EQ(one.size(), 6u + 84u + 65536u * 12u);
    EXPECT_EQ(FileBytes(Path("second.dat")), one);
}

}  // namespace

namespace {

TEST_F(CliTest, CtrlCDuringADownloadClosesTheLoggerAndLeavesNoFile) {
    Emu({"records", "capacity", "65536"});
    Emu({"records", "generate", "65536", "60"});
    Emu({"fault", "short-read=16"});  // 65536 reads, seconds of transfer: time to be interrupted
    // Tracing has to be on before the program starts, as the loop below watches the trace for the
    // first read.
    Emu({"trace", "on"});
    const int pid = StartProgram(ProgramPath("qm471-cli"), {"download", "-o", File("cut.dat")});
    // Interrupted once the transfer is under way, as a user's Ctrl+C would come.
    while (!Emu({"trace", "show"}).contains(QStringLiteral("ReadRecords")) && !PollTool(pid)) QThread::msleep(5);
    // The loop above also ends if the program stops early, so a broken start fails at the exit
    // status instead of waiting forever.
    kill(pid, SIGINT);
    // 130 is 128 plus 2, the number of SIGINT, as shells report a program ended by Ctrl+C.
    EXPECT_EQ(WaitTool(pid), 130);
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(Status(QStringLiteral("open")), QStringLiteral("no"));
}

}  // namespace
