// SPDX-License-Identifier: MIT
// `qm471-cli schedule` as a user runs it, from a program folder whose path holds a space, "%h" and
// "$HOME", with a stand-in systemctl on PATH that records what it is asked: the units it writes are read
// by systemd's own checker, their command is run as systemd runs it against the emulated logger,
// and where no systemd runs for the user the commands to run are printed.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "support/EmuTool.h"
#include "support/FileBytes.h"
#include "support/ScopedVariable.h"
#include "support/ToolRunner.h"

namespace {

// Runs the schedule command in a throwaway setting and checks both what it leaves on disk and what
// it asks of systemctl. Unit files are read back through ReadText and UnitValue, and the calls
// through Asked, which empties the log as it reads. The setting is passed on through environment
// variables, which SetUp fills before any program starts and TearDown takes back. ReadText gives
// an empty string for a file it cannot open, so a missing log reads as no calls and a missing unit
// as a unit without values.
QString ReadText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The value of the last `key=` line of a unit.
QString UnitValue(const QString &unit, const QString &key) {
    // Stays empty when no line starts with the key, so a setting that is absent fails the caller's
    // comparison.
    QString value;
    for (const QString &line : unit.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('='))) value = line.mid(key.size() + 1);
    return value;
}

// The words of a unit's ExecStart as systemd takes them: %% is %, double quotes keep a word whole.
std::vector<std::string> UnitCommand(const QString &unit) {
    // The percent signs are undone before the split, so `"/a b%%c" d` becomes the two words `/a
    // b%c` and `d`.
    const std::string line = UnitValue(unit, QStringLiteral("ExecStart")).replace(QLatin1String("%%"), QLatin1String("%")).toStdString();
    // One empty word is there from the start, so back() has something to append to. An empty line
    // therefore gives one empty word, and two spaces in a row outside quotes give an empty word
    // between them.
    std::vector<std::string> words{""};
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ' ' && !quoted)
            words.emplace_back();
        else
            words.back() += c;
    }
    return words;
}

// Gives each test new folders for the programs, the units, the emulator's state, the tools and the
// archive, so nothing a test switches on can reach the next one or the user's real units.
class ScheduleTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.isValid() && config.isValid() && state.isValid() && tools.isValid() && archives.isValid());
        for (const char *name : {"qm471-cli", "libRH_Temp.so"}) {
            // A hard link cannot cross file systems, so a copy is made when linking fails.
            const std::string from = std::string(QM471_EXE_FOLDER) + name;
            if (::link(from.c_str(), (Folder() + "/" + name).c_str()) != 0)
                std::filesystem::copy_file(from, Folder() + "/" + name);
        }
        std::filesystem::create_directory(Folder() + "/data");
        UseArchive("sqlite:" + archives.path().toStdString() + "/archive.sqlite");
        QFile::link(QStringLiteral(QM471_TEST_SCRIPTS "fake-systemctl"), tools.path() + QStringLiteral("/systemctl"));
        path = qgetenv("PATH");
        qputenv("PATH", tools.path().toUtf8() + ":" + path);
        // systemd's user units live in systemd/user below this folder, which is the path Units()
        // builds.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("FAKE_SYSTEMCTL_LOG", Log().toUtf8());
        qputenv("FAKE_SYSTEMD", "running");
        qputenv("QM471_EMU_STATE", state.path().toUtf8());
        // With the clock stopped no record is added, so the record counts taken before and after
        // the nights can be compared.
        Emu({"clock", "freeze", "1797237723"});
        Emu({"reset"});
    }
    void TearDown() override {
        // PATH gets its saved value back, which also undoes a test that replaced it; the other
        // variables are simply removed.
        qputenv("PATH", path);
        for (const char *name : {"XDG_CONFIG_HOME", "FAKE_SYSTEMCTL_LOG", "FAKE_SYSTEMD", "QM471_EMU_STATE"}) qunsetenv(name);
    }

    std::string Folder() const { return program.path().toStdString(); }
    ToolResult Cli(const std::vector<std::string> &args) const { return RunProgram(Folder() + "/qm471-cli", args); }
    void UseArchive(const std::string &location) const {
        std::ofstream(Folder() + "/archive", std::ios::trunc) << "location=" << location << "\narchiving=on\n";
    }
    QString Units() const { return config.path() + QStringLiteral("/systemd/user/"); }
    QString Log() const { return tools.path() + QStringLiteral("/systemctl.log"); }
    // What systemctl was asked since the last call, one line per run.
    QStringList Asked() {
        // The log is deleted after reading, so a second call returns just what was asked in
        // between. Tests also call this for that effect alone, to drop calls they do not check.
        const QStringList lines = ReadText(Log()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QFile::remove(Log());
        return lines;
    }

    // A path with a space, a unit's specifier (%h, the home folder) and a unit's variable ($HOME).
    QTemporaryDir program{QStringLiteral(QM471_EXE_FOLDER "../cli program %h $HOME-XXXXXX")};
    QTemporaryDir config, state, tools, archives;
    QByteArray path;
};

// The order matters: enabling works without a running manager, so it comes first, and the reload
// and restart follow only once the manager is known to run. The reload must precede the restart,
// or systemd would start the timer from its old settings.
const QStringList kEnableAndStart = {QStringLiteral("--user enable qm471-download.timer"),
                                     QStringLiteral("--user is-system-running"), QStringLiteral("--user daemon-reload"),
                                     QStringLiteral("--user restart qm471-download.timer")};

TEST_F(ScheduleTest, OnWritesUnitsThatRunThisCopyAndSystemdReadsThem) {
    const ToolResult on = Cli({"schedule", "on", "--at", "02:00"});
    ASSERT_EQ(on.exitCode, 0) << on.err;
    EXPECT_EQ(on.out.rfind("nightly download on: every day at 02:00 (local time), into " + Folder() + "/data, archived; never erases", 0), 0u)
        << on.out;
    EXPECT_EQ(Asked(), kEnableAndStart);
    const QString service = ReadText(Units() + QStringLiteral("qm471-download.service"));
    const QString timer = ReadText(Units() + QStringLiteral("qm471-download.timer"));
    // Persistent makes systemd catch up on a run missed while the machine was off, as soon as the
    // timer is active again.
    EXPECT_EQ(UnitValue(timer, QStringLiteral("Persistent")), QStringLiteral("true"));
    // The time is kept in a drop-in beside the timer, not in the timer itself, which is what lets
    // it outlive `off`.
    EXPECT_EQ(UnitValue(ReadText(Units() + QStringLiteral("qm471-download.timer.d/at.conf")), QStringLiteral("OnCalendar")),
              QStringLiteral("*-*-* 02:00:00"));

    // systemd's own reading of them: it fails on a program that is not where the unit says.
    const std::vector<std::string> verify = {"--user", "verify", "--man=no", (Units() + "qm471-download.timer").toStdString(),
                                             (Units() + "qm471-download.service").toStdString()};
    // Called by its full path, so the changed PATH has no part in it.
    const ToolResult checked = RunProgram("/usr/bin/systemd-analyze", verify);
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    // Taking the program away must make the check fail; this proves that the checker resolved the
    // escaped path to this very file. It is put back before the command is run.
    std::filesystem::rename(Folder() + "/qm471-cli", Folder() + "/moved");
    EXPECT_NE(RunProgram("/usr/bin/systemd-analyze", verify).exitCode, 0);
    std::filesystem::rename(Folder() + "/moved", Folder() + "/qm471-cli");

    // Its command, run as systemd runs it: a night with the logger, one without, one whose file
    // cannot be archived. Only the first two are a success for systemd.
    const std::vector<std::string> command = UnitCommand(service);
    // The folder name holds three spaces, so a path without working quotes would give five words
    // instead of two.
    ASSERT_EQ(command.size(), 2u) << service.toStdString();
    EXPECT_EQ(command[0], Folder() + "/qm471-cli");
    const QStringList successes = UnitValue(service, QStringLiteral("SuccessExitStatus")).split(QLatin1Char(' '));
    // Takes the text between "records: " and the end of that line, before the first night runs.
    const QString records = Emu({"status"}).section(QStringLiteral("records: "), 1).section(QLatin1Char('\n'), 0, 0);
    const struct {
        const char *night;
        std::function<void()> arrange;
        int status;
        bool success;
        const char *says;
    } nights[] = {
        {"a logger", [] {}, 0, true, "archived: "},
        {"no logger", [] { Emu({"unplug"}); }, 3, true, "no logger attached"},
        {"no archive", [this] { Emu({"plug"}); UseArchive("sqlite:/nonexistent/archive.sqlite"); }, 4, false, "not archived: "},
    };
    // The nights build on each other and must stay in this order: the second unplugs the logger,
    // and the third plugs it in again before breaking the archive.
    for (const auto &night : nights) {
        SCOPED_TRACE(night.night);
        night.arrange();
        const ToolResult ran = RunProgram(command[0], {command[1]});
        EXPECT_EQ(ran.exitCode, night.status) << ran.err;
        // systemd takes 0 as success without being told, so the unit has to list 3 but must not
        // list 4.
        EXPECT_EQ(night.success, ran.exitCode == 0 || successes.contains(QString::number(ran.exitCode)));
        // Both streams are joined, as the message may come on either.
        EXPECT_NE((ran.out + ran.err).find(night.says), std::string::npos) << ran.out << ran.err;
    }
    const QStringList files = QDir(QString::fromStdString(Folder() + "/data")).entryList(QDir::Files);
    // The first and third nights write a file, the third although archiving fails; the night
    // without a logger writes none.
    ASSERT_EQ(files.size(), 2) << files.join(QLatin1Char(' ')).toStdString();
    // The name is made of date and time, as in 2027-01-03_020004.dat. The pattern also allows
    // "-2", since these nights run moments apart and two can fall in the same second.
    for (const QString &file : files)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d{6}(-2)?\\.dat$")).match(file).hasMatch()) << file.toStdString();
    EXPECT_EQ(Emu({"status"}).section(QStringLiteral("records: "), 1).section(QLatin1Char('\n'), 0, 0), records);  // never erased

    const ToolResult shown = Cli({"schedule", "show"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    for (const std::string line : {"nightly download: on\n", "time:    every day at 02:00 (local time)\n",
                                   "next:    Mon 2027-01-04 02:00:00 UTC\n",
                                   "last:    Sun 2027-01-03 02:00:04 UTC, exit status 4 (written, not archived: see qm471-cli archive pending)\n"})
        EXPECT_NE(shown.out.find(line), std::string::npos) << line << shown.out;
    // Drops the calls made by `show`, so the next check sees those of `on` alone.
    Asked();

    // On again without a time keeps the time; off removes what on wrote and keeps the time for later.
    EXPECT_NE(Cli({"schedule", "on"}).out.find("every day at 02:00"), std::string::npos);
    EXPECT_EQ(Asked(), kEnableAndStart);
    const ToolResult off = Cli({"schedule", "off"});
    EXPECT_EQ(off.exitCode, 0) << off.err;
    // The mirror of switching on: disabling comes first as it needs no running manager, and the
    // reload comes last, once the units are gone.
    EXPECT_EQ(Asked(), (QStringList{QStringLiteral("--user disable qm471-download.timer"), QStringLiteral("--user is-system-running"),
                                    QStringLiteral("--user stop qm471-download.timer"), QStringLiteral("--user daemon-reload")}));
    EXPECT_FALSE(QFile::exists(Units() + QStringLiteral("qm471-download.service")));
    EXPECT_FALSE(QFile::exists(Units() + QStringLiteral("qm471-download.timer")));
    EXPECT_EQ(Cli({"schedule", "show"}).out, "nightly download: off (no timer unit; `qm471-cli schedule on` makes one)\n");
    // A second `off` finds nothing to remove and says so.
    EXPECT_EQ(Cli({"schedule", "off"}).out, "nightly download off (there is no timer unit)\n") << "it was on a moment ago";
    // The time survives two calls of `off`, since they leave its drop-in in place.
    EXPECT_NE(Cli({"schedule", "on"}).out.find("every day at 02:00"), std::string::npos);
}

TEST_F(ScheduleTest, WhereNoSystemdRunsForTheUserTheCommandsToRunArePrinted) {
    qputenv("FAKE_SYSTEMD", "offline");
    const ToolResult on = Cli({"schedule", "on", "--at", "23:15"});
    // The timer is enabled but nothing will start it now, so this is reported as a failure with
    // the remaining steps.
    EXPECT_EQ(on.exitCode, 1);
    EXPECT_NE(on.err.find("the nightly download at 23:15 is enabled"), std::string::npos) << on.err;
    EXPECT_NE(on.err.find("systemd does not run for you now (Failed to connect to bus: No medium found)"), std::string::npos) << on.err;
    // Enabling is missing from the list because it has already worked.
    EXPECT_NE(on.err.find("start it now with:\n  systemctl --user daemon-reload\n  systemctl --user restart qm471-download.timer\n"),
              std::string::npos)
        << on.err;
    // After the manager's answer nothing more is asked; a reload or restart could not reach it.
    EXPECT_EQ(Asked(), (QStringList{QStringLiteral("--user enable qm471-download.timer"), QStringLiteral("--user is-system-running")}));
    const ToolResult shown = Cli({"schedule", "show"});
    EXPECT_EQ(shown.exitCode, 1);
    // The state and time can still be given, while the part that needs the manager turns into a
    // message on stderr.
    EXPECT_NE(shown.out.find("nightly download: on\ntime:    every day at 23:15 (local time)\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.err.find("systemd does not run for you now"), std::string::npos) << shown.err;
    EXPECT_EQ(Cli({"schedule", "off"}).exitCode, 0);  // a timer no manager runs is off once disabled

    // No systemctl at all: every command to run, from the first.
    qputenv("PATH", QByteArray(QM471_TEST_SCRIPTS "nothing-here"));
    // The tools are no longer found, yet the command itself still starts, as Cli runs it by its
    // full path.
    const ToolResult none = Cli({"schedule", "on"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("systemctl --user enable qm471-download.timer failed: there is no systemctl on PATH\n"
                            "qm471-cli: once that is mended, run:\n  systemctl --user enable qm471-download.timer\n"
                            "  systemctl --user daemon-reload\n  systemctl --user restart qm471-download.timer\n"),
              std::string::npos)
        << none.err;
}

// `systemctl --user edit qm471-download.timer` writes override.conf, which systemd applies after at.conf.
TEST_F(ScheduleTest, TheTimeShownIsTheOneADropInOfTheUsersOwnSetsAfterIt) {
    ASSERT_EQ(Cli({"schedule", "on", "--at", "02:00"}).exitCode, 0);
    const QString override = Units() + QStringLiteral("qm471-download.timer.d/override.conf");
    {
        // The block closes the file, so its text is written out before the next command reads it.
        QFile file(override);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The empty OnCalendar= clears the times set before it. Without it the 02:00 of at.conf
        // would stay in force and the timer would run at both times.
        file.write("[Timer]\nOnCalendar=\nOnCalendar=*-*-* 04:15:00\n");
    }
    EXPECT_NE(Cli({"schedule", "show"}).out.find("time:    every day at 04:15 (local time)\n"), std::string::npos);
    Asked();
    // A new time in at.conf would have no effect while override.conf is read after it, so the
    // command refuses, prints no success line and asks systemctl nothing.
    const ToolResult on = Cli({"schedule", "on", "--at", "03:00"});
    EXPECT_EQ(on.exitCode, 1);
    EXPECT_EQ(on.out, "");
    EXPECT_NE(on.err.find("but " + override.toStdString() + " sets the timer's time after it"), std::string::npos) << on.err;
    EXPECT_EQ(Asked(), QStringList());
    // With the override gone the same command works, so it was the file that stood in the way.
    QFile::remove(override);
    EXPECT_NE(Cli({"schedule", "on", "--at", "03:00"}).out.find("every day at 03:00"), std::string::npos);
}

// systemd's timer does not elapse on a day whose time the clocks jump over: "every day" says so.
TEST_F(ScheduleTest, TheNightTheClocksSkipIsSaid) {
    // In Paris the clocks go from 02:00 straight to 03:00 in late March, so 02:30 does not exist
    // on that day. The variable is put back when the test ends.
    const ScopedVariable zone("TZ", "Europe/Paris");
    // Year and day are left open, as they depend on when the test runs.
    const QRegularExpression skipped(QStringLiteral("\nOn \\d{4}-03-\\d\\d the clocks go forward past 02:30: there is no "
                                                    "download that night; the next one takes its records too\\.\n"));
    const ToolResult on = Cli({"schedule", "on", "--at", "02:30"});
    EXPECT_TRUE(skipped.match(QString::fromStdString(on.out)).hasMatch()) << on.out;
    EXPECT_TRUE(skipped.match(QString::fromStdString(Cli({"schedule", "show"}).out)).hasMatch());
    // 03:00 is the first time after the jump and does exist, so no warning may appear.
    const ToolResult later = Cli({"schedule", "on", "--at", "03:00"});
    EXPECT_EQ(later.out.find("clocks go forward"), std::string::npos) << later.out;
}

TEST_F(ScheduleTest, AUnitOfTheUsersOwnIsNeverReplacedNorRemoved) {
    // The folder is made by hand, as no `on` has run to create it.
    QDir().mkpath(Units());
    const QByteArray own = "[Timer]\nOnCalendar=*-*-* 04:00\n";
    {
        QFile file(Units() + QStringLiteral("qm471-download.timer"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(own);
    }
    for (const char *command : {"on", "off"}) {
        SCOPED_TRACE(command);
        const ToolResult result = Cli({"schedule", command});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(Units().toStdString() + "qm471-download.timer is a unit of your own"), std::string::npos)
            << result.err;
        // The unit is compared byte for byte after each command, so a rewrite with small changes
        // would show too.
        EXPECT_EQ(ReadText(Units() + QStringLiteral("qm471-download.timer")).toUtf8(), own);
        // No service file appears beside the user's timer, so the refusal comes before anything is
        // written, and no systemctl call follows it.
        EXPECT_FALSE(QFile::exists(Units() + QStringLiteral("qm471-download.service")));
        EXPECT_EQ(Asked(), QStringList());
    }
}

}  // namespace
