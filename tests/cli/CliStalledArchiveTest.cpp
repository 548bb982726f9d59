// SPDX-License-Identifier: MIT
// An archive that fails in the middle of an archiving: a PostgreSQL server that stops answering (its
// processes stopped, as `kill -STOP` or a frozen host leaves them) or drops the connection, an SQLite
// file that refuses a write. Every line says what the archive holds afterwards, nothing waits
// without end, and the logger is free for other programs all the while.
#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/CliFixture.h"
#include "support/ScopedVariable.h"

namespace {

class CliStalledArchiveTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        stateFile = files.path().toStdString() + "/postgres";
        // Not through a pipe: the server it leaves running would hold the pipe open.
        ASSERT_EQ(Server("start"), 0);
        std::ifstream(stateFile) >> socketFolder;
        ASSERT_FALSE(socketFolder.empty());
        Psql("postgres", "CREATE DATABASE stalled");
    }
    void TearDown() override {
        Signal(SIGCONT);
        if (!socketFolder.empty()) Server("stop");
        CliTest::TearDown();
    }

    int Server(const std::string &action) const {
        const std::string command =
            std::string(QM471_POSTGRES_SERVER) + " " + action + " '" + stateFile + "' >/dev/null 2>&1 </dev/null";
        return std::system(command.c_str());
    }

    ToolResult Psql(const std::string &database, const std::string &sql) {
        return RunProgram("/usr/bin/psql", {"-h", socketFolder, "-U", "qm471", "-d", database, "-v",
                                            "ON_ERROR_STOP=1", "-tAc", sql});
    }

    // The test's database, as `archive use` writes it.
    std::string Location() const {
        return "postgresql://qm471@/stalled?host=" +
               QUrl::toPercentEncoding(QString::fromStdString(socketFolder)).toStdString();
    }

    // The archive's tables made, then every insert of samples (into the packed history) made to wait
    // on the server, where the test stops it or drops its connection.
    void StallSampleInserts() {
        ASSERT_EQ(Cli({"archive", "list"}).exitCode, 0);
        ASSERT_EQ(Psql("stalled",
                       "CREATE FUNCTION stall() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN PERFORM pg_sleep(60); RETURN NULL; END $$;"
                       "CREATE TRIGGER stall BEFORE INSERT ON history_blocks FOR EACH STATEMENT EXECUTE FUNCTION stall()")
                      .exitCode,
                  0);
    }

    // Asks `sql` of the server until it answers 1, for up to 20 s: whether it ever did.
    bool UntilTheServerSaysOne(const std::string &sql) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            if (Psql("postgres", sql).out == "1\n") return true;
            QThread::msleep(50);
        }
        return false;
    }

    // Three days of records written, not archived, for an import to take.
    std::vector<std::string> ThreeDataFiles() {
        std::vector<std::string> days;
        for (int day = 0; day < 3; ++day) {
            Emu({"clock", "advance", "86400"});
            days.push_back(File(("d" + std::to_string(day) + ".dat").c_str()));
            EXPECT_EQ(Cli({"download", "-o", days.back(), "--no-archive"}).exitCode, 0);
        }
        return days;
    }

    // Every process of the server: its postmaster and each child (read from /proc, as pkill -P would).
    void Signal(int signal) {
        std::ifstream pidFile(socketFolder + "/data/postmaster.pid");
        pid_t postmaster = 0;
        if (!(pidFile >> postmaster) || postmaster <= 0) return;
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            if (!std::getline(stat, line)) continue;
            // "PID (NAME) STATE PPID ...": the name may hold anything but ends at the last ')'.
            std::istringstream rest(line.substr(line.rfind(')') + 1));
            std::string state;
            pid_t parent = 0;
            if (rest >> state >> parent && parent == postmaster) ::kill(std::stoi(entry.path().filename()), signal);
        }
        ::kill(postmaster, signal);
    }

    std::string stateFile;
    std::string socketFolder;
};

TEST_F(CliStalledArchiveTest, ADownloadEndsWithinItsLimitAndLeavesTheLoggerFree) {
    const ScopedVariable state("XDG_STATE_HOME", files.path().toStdString() + "/state");
    const std::string location = Location();
    std::ofstream(ProgramPath("archive"), std::ios::trunc)
        << "location=" << location << "\narchiving=on\nstatement-timeout=2\n";
    StallSampleInserts();

    QProcess download;
    download.start(QString::fromStdString(ProgramPath("qm471-cli")), {"download", "-o", Path("stalled.dat")});
    ASSERT_TRUE(download.waitForStarted());
    ASSERT_TRUE(UntilTheServerSaysOne("SELECT count(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep'"))
        << "the archiving never reached the server";
    Signal(SIGSTOP);

    // The logger is another program's to use while the archive hangs.
    const ToolResult status = Cli({"status"});
    EXPECT_EQ(status.exitCode, 0) << status.err;

    // Its limit is 2 s for the server and 4 s of its own; a stopped server would hold it for ever.
    ASSERT_TRUE(download.waitForFinished(60000)) << "still waiting on a stopped server";
    const std::string err = download.readAllStandardError().toStdString();
    EXPECT_EQ(err.rfind("qm471-cli: not archived: the archive's server did not answer within 4 s (" + location + ")\n",
                        0),
              0u)
        << err;
    // Only the program's own lines: the toolkit's complaints about the lost connection go to its log.
    for (const QString &line : QString::fromStdString(err).split(u'\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith("qm471-cli: ")) << line.toStdString();
    EXPECT_TRUE(QFile::exists(Path("stalled.dat")));

    Signal(SIGCONT);
    EXPECT_EQ(Psql("stalled", "SELECT count(*) FROM downloads").out, "0\n");
}

// A connection dropped in the middle of the first file: that file and every one after it is "not
// archived", with a reason and the archive named, and the archive holds none of them.
TEST_F(CliStalledArchiveTest, AnImportWhoseConnectionDropsArchivesNothingAndSaysSoForEveryFile) {
    const ScopedVariable state("XDG_STATE_HOME", files.path().toStdString() + "/state");
    const std::string location = Location();
    std::ofstream(ProgramPath("archive"), std::ios::trunc) << "location=" << location << "\narchiving=on\n";
    const std::vector<std::string> days = ThreeDataFiles();
    StallSampleInserts();
    QProcess import;
    import.start(QString::fromStdString(ProgramPath("qm471-cli")),
                 {"archive", "import", QString::fromStdString(days[0]), QString::fromStdString(days[1]),
                  QString::fromStdString(days[2])});
    ASSERT_TRUE(import.waitForStarted());
    ASSERT_TRUE(UntilTheServerSaysOne("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                      "WHERE wait_event = 'PgSleep'"))
        << "the import never reached the server";
    ASSERT_TRUE(import.waitForFinished(30000));
    EXPECT_EQ(import.exitCode(), 1);
    EXPECT_EQ(import.readAllStandardOutput().toStdString(), "") << "no file archived";
    const QStringList lines = QString::fromUtf8(import.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    for (int k = 0; k < 3; ++k) {
        const QString line = lines[k];
        EXPECT_TRUE(line.startsWith(QString::fromStdString("qm471-cli: " + days[static_cast<std::size_t>(k)] +
                                                           ": not archived: ")))
            << line.toStdString();
        EXPECT_TRUE(line.endsWith(QString::fromStdString(" (" + location + ")"))) << line.toStdString();
        EXPECT_FALSE(line.contains(": not archived:  (")) << "a reason, never an empty one";
    }
    EXPECT_EQ(Psql("stalled", "SELECT count(*) FROM downloads").out, "0\n");
}

// SQLite refusing the second file's samples half way: the first and third are archived, the second
// is not, and each line says which.
TEST_F(CliStalledArchiveTest, AnSqliteFailureInTheMiddleOfAnImportIsSaidForThatFileAlone) {
    const std::vector<std::string> days = ThreeDataFiles();
    ASSERT_EQ(Cli({"archive", "list"}).exitCode, 0);
    const auto sqlite = [this](const std::string &sql) {
        return RunProgram("/usr/bin/sqlite3", {ArchiveFile(), sql});
    };
    // The download being archived is the newest row of downloads.
    ASSERT_EQ(sqlite("CREATE TRIGGER refuse BEFORE INSERT ON history_blocks WHEN (SELECT file_name FROM downloads "
                     "ORDER BY id DESC LIMIT 1) = '" + days[1] + "' BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")
                  .exitCode,
              0);
    const ToolResult imported = Cli({"archive", "import", days[0], days[1], days[2]});
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_EQ(imported.err, "qm471-cli: " + days[1] + ": not archived: refused by the test (sqlite:" + ArchiveFile() +
                                ")\n");
    EXPECT_EQ(imported.out.find(days[0] + ": archived as download 1 of logger 1: "), 0u) << imported.out;
    EXPECT_NE(imported.out.find("\n" + days[2] + ": archived as download 2 of logger 1: "), std::string::npos)
        << imported.out;
    EXPECT_EQ(sqlite("SELECT group_concat(file_name, ' ') FROM downloads").out, days[0] + " " + days[2] + "\n");
}

}  // namespace
