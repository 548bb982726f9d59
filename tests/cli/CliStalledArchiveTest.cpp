// SPDX-License-Identifier: MIT
// A PostgreSQL server that stops answering in the middle of an archiving (its processes stopped, as
// `kill -STOP` or a frozen host leaves them): the download ends within its limit with a line that
// says so, nothing is archived, and the logger is free for other programs all the while.
#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <cstdlib>
#include <fstream>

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

    // Every process of the server: its postmaster and each child.
    void Signal(int signal) {
        std::ifstream pidFile(socketFolder + "/data/postmaster.pid");
        pid_t postmaster = 0;
        if (!(pidFile >> postmaster) || postmaster <= 0) return;
        RunProgram("/usr/bin/pkill", {signal == SIGSTOP ? "-STOP" : "-CONT", "-P", std::to_string(postmaster)});
        ::kill(postmaster, signal);
    }

    std::string stateFile;
    std::string socketFolder;
};

TEST_F(CliStalledArchiveTest, ADownloadEndsWithinItsLimitAndLeavesTheLoggerFree) {
    const ScopedVariable state("XDG_STATE_HOME", files.path().toStdString() + "/state");
    const std::string location =
        "postgresql://qm471@/stalled?host=" + QUrl::toPercentEncoding(QString::fromStdString(socketFolder)).toStdString();
    std::ofstream(ProgramPath("archive"), std::ios::trunc)
        << "location=" << location << "\narchiving=on\nstatement-timeout=2\n";
    ASSERT_EQ(Cli({"archive", "list"}).exitCode, 0);  // the archive's tables
    // The samples' insert waits on the server, where the test stops it.
    ASSERT_EQ(Psql("stalled",
                   "CREATE FUNCTION stall() RETURNS trigger LANGUAGE plpgsql AS "
                   "$$ BEGIN PERFORM pg_sleep(60); RETURN NULL; END $$;"
                   "CREATE TRIGGER stall BEFORE INSERT ON samples FOR EACH STATEMENT EXECUTE FUNCTION stall()")
                  .exitCode,
              0);

    QProcess download;
    download.start(QString::fromStdString(ProgramPath("qm471-cli")), {"download", "-o", Path("stalled.dat")});
    ASSERT_TRUE(download.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    bool sleeping = false;
    while (!sleeping && waited.elapsed() < 20000) {
        sleeping = Psql("postgres", "SELECT count(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep'").out == "1\n";
        if (!sleeping) QThread::msleep(50);
    }
    ASSERT_TRUE(sleeping) << "the archiving never reached the server";
    Signal(SIGSTOP);
    QElapsedTimer stopped;
    stopped.start();

    // The logger is another program's to use while the archive hangs.
    const ToolResult status = Cli({"status"});
    EXPECT_EQ(status.exitCode, 0) << status.err;

    ASSERT_TRUE(download.waitForFinished(30000)) << "still waiting on a stopped server";
    EXPECT_LT(stopped.elapsed(), 10000);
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

}  // namespace
