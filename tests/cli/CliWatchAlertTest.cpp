// SPDX-License-Identifier: MIT
// `qm471-cli watch --alert` and `--notify` against the emulated logger, with qm471-emu pushing the
// reading past a limit and back and unplugging the logger: the alert command runs once per alert
// with the facts in its environment; one that fails or hangs is logged and the watch goes on; the
// desktop notification reaches a notification service on a session bus of the test's own.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QVariantMap>

#include "cli/CliFixture.h"

// Spawned programs get this process's environment as it stands at the spawn, so a variable set
// with qputenv beforehand reaches them.
extern char **environ;

namespace {

// A file that cannot be opened reads as empty text, just like an empty one. Callers rely on this:
// they poll output the tool has yet to create, and look up a process that may be gone.
QString ReadText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Waits, serving this process's events, until `done` holds or ten seconds have passed.
bool WaitFor(const std::function<bool()> &done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 10000) return false;
        // The sleep alone would not do: the daemon's output and the D-Bus calls to
        // NotificationService arrive through this thread's event loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

// Starts `program` with its stdout and stderr in files, so that the test reads them while it runs.
pid_t StartWithOutput(const std::string &program, const std::vector<std::string> &args, const QString &out,
                      const QString &err) {
    // The pointers in argv lead into these strings, so the vector must be complete before they are
    // taken and must outlive the spawn. The program's path doubles as argv[0].
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // A failed posix_spawn returns an error number and leaves pid unspecified, so it is set back
    // to -1, which the callers' check for a pid above 0 catches.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The tests share one channel with the tool: RecordAlert puts the alerts directory into the
// command line, and AlertsOf and Alert read back what that command left there. Each test gets a
// fresh fixture and so an empty directory, which lets it count files from zero.
class WatchAlertTest : public CliTest {
protected:
    // The files record-alert wrote for `event`.
    QStringList AlertsOf(const char *event) const {
        return QDir(alerts.path()).entryList({QString::fromLatin1(event) + QStringLiteral(".*")}, QDir::Files);
    }
    // With no such alert, value(0) is an empty name and the path is the directory itself, which
    // does not open as a file: the result is empty text, and a comparison fails instead of the
    // test crashing.
    QString Alert(const char *event) const { return ReadText(alerts.path() + QLatin1Char('/') + AlertsOf(event).value(0)); }
    std::string RecordAlert() const {
        // The whole command is one argument of --alert, so both paths carry their own quotes to
        // survive spaces. The scripts macro is joined to the name at compile time and has to end
        // with its separator.
        return "\"" QM471_TEST_SCRIPTS "record-alert\" \"" + alerts.path().toStdString() + "\"";
    }

    QTemporaryDir alerts;
};

TEST_F(WatchAlertTest, TheAlertCommandRunsOncePerAlertWithItsFacts) {
    Emu({"set-current", "20", "50"});
    const QString out = Path("watch.out"), err = Path("watch.err");
    const pid_t watch = StartWithOutput(ProgramPath("qm471-cli"),
                                        {"watch", "--every", "0.1", "--alert", RecordAlert(), "--detached-after", "0.5"},
                                        out, err);
    ASSERT_GT(watch, 0);
    // The watch prints one line per reading, so the number of newlines serves as the test's clock.
    const auto lines = [&out] { return ReadText(out).count(QLatin1Char('\n')); };
    // One reading at 20 °C has to be taken before the temperature changes, so that the alert comes
    // from crossing the limit and not from a start beyond it.
    ASSERT_TRUE(WaitFor([&] { return lines() >= 1; }));
    // Each step waits for its alert, then lets five more readings pass that must not alert again.
    const auto step = [&](const QStringList &emu, const char *event) {
        SCOPED_TRACE(event);
        Emu(emu);
        EXPECT_TRUE(WaitFor([&] { return !AlertsOf(event).isEmpty(); })) << ReadText(err).toStdString();
        // Counted only once the alert is there, so the five lines awaited are later readings. A
        // repeated alert would leave a second file, which the count at the end finds.
        const qsizetype seen = lines();
        EXPECT_TRUE(WaitFor([&] { return lines() >= seen + 5; }));
    };
    step({QStringLiteral("set-current"), QStringLiteral("40"), QStringLiteral("50")}, "out-of-limits");
    Emu({"set-current", "29.6", "50"});  // within 0.5 °C of the limit: still out
    const qsizetype seen = lines();
    EXPECT_TRUE(WaitFor([&] { return lines() >= seen + 5; }));
    // That no file exists means something only after the five readings: at 29.6 each was under the
    // limit of 30, but by 0.4 only. The next step goes to 20.25, well clear of it.
    EXPECT_EQ(AlertsOf("back-in-limits"), QStringList());
    step({QStringLiteral("set-current"), QStringLiteral("20.25"), QStringLiteral("50")}, "back-in-limits");
    Emu({"unplug"});
    // Waits for the alert alone: step would also want five more lines of readings, which an
    // unplugged logger does not give.
    EXPECT_TRUE(WaitFor([&] { return !AlertsOf("detached").isEmpty(); }));
    step({QStringLiteral("plug")}, "reattached");
    ::kill(watch, SIGINT);
    // The files are counted after the watch has ended, so no later reading can add to them.
    EXPECT_EQ(WaitTool(watch), 0);

    for (const char *event : {"out-of-limits", "back-in-limits", "detached", "reattached"})
        EXPECT_EQ(AlertsOf(event).size(), 1) << event;
    // Four in all, one per event above, so a file under any other event name fails here.
    EXPECT_EQ(QDir(alerts.path()).entryList(QDir::Files).size(), 4);
    // The time differs from run to run, so only its form is checked: UTC to the second, as the
    // last line.
    const QString time = QStringLiteral("QM471_TIME=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\+00:00\n$");
    const struct {
        const char *event;
        const char *variables;  // all but the time, which ends them
    } expected[] = {
        {"out-of-limits",
         "QM471_EVENT=out-of-limits\nQM471_HUMIDITY_RH=50\nQM471_LIMIT=high-temperature 30\nQM471_LOGGER=Demo logger\n"
         "QM471_TEMPERATURE_C=40\n"},
        {"back-in-limits",
         "QM471_EVENT=back-in-limits\nQM471_HUMIDITY_RH=50\nQM471_LIMIT=high-temperature 30\nQM471_LOGGER=Demo logger\n"
         "QM471_TEMPERATURE_C=20.25\n"},
        {"detached", "QM471_EVENT=detached\nQM471_HUMIDITY_RH=\nQM471_LIMIT=\nQM471_LOGGER=Demo logger\nQM471_TEMPERATURE_C=\n"},
        {"reattached",
         "QM471_EVENT=reattached\nQM471_HUMIDITY_RH=50\nQM471_LIMIT=\nQM471_LOGGER=Demo logger\nQM471_TEMPERATURE_C=20.25\n"},
    };
    for (const auto &e : expected) {
        const QString text = Alert(e.event);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(e.variables))) << text.toStdString();
        EXPECT_TRUE(QRegularExpression(time).match(text).hasMatch()) << text.toStdString();
    }
    const std::string log = ReadText(err).toStdString();
    // The log gives one decimal where the environment keeps the value as set: 20.25 in
    // QM471_TEMPERATURE_C is 20.2 here.
    for (const char *line : {"qm471-cli: out-of-limits: QM471 Demo logger: temperature 40.0 \u00B0C, above its high limit of 30 \u00B0C\n",
                             "qm471-cli: back-in-limits: QM471 Demo logger: temperature 20.2 \u00B0C, back below its high limit of 30 \u00B0C\n",
                             "qm471-cli: detached: QM471 Demo logger: detached for more than 0.5 s\n",
                             "qm471-cli: reattached: QM471 Demo logger: attached again\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
}

// The limits are the logger's as it holds them now: changed while the watch runs, they judge the
// next reading.
TEST_F(WatchAlertTest, LimitsChangedWhileItWatchesJudgeTheNextReading) {
    Emu({"set-current", "20", "50"});
    const QString out = Path("watch.out"), err = Path("watch.err");
    const pid_t watch = StartWithOutput(ProgramPath("qm471-cli"), {"watch", "--every", "0.1", "--alert", RecordAlert()}, out, err);
    ASSERT_GT(watch, 0);
    // Two readings pass under the old limit first. The temperature then stays at 20 while the
    // limit drops to 15, so only a limit read anew can raise the alert.
    ASSERT_TRUE(WaitFor([&] { return ReadText(out).count(QLatin1Char('\n')) >= 2; }));
    const ToolResult set = Cli({"config", "set", "high-temp=15"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_TRUE(WaitFor([&] { return !AlertsOf("out-of-limits").isEmpty(); })) << ReadText(err).toStdString();
    ::kill(watch, SIGINT);
    EXPECT_EQ(WaitTool(watch), 0);
    EXPECT_TRUE(Alert("out-of-limits").contains(QStringLiteral("QM471_LIMIT=high-temperature 15\n"))) << Alert("out-of-limits").toStdString();
}

TEST_F(WatchAlertTest, AnAlertCommandThatFailsOrHangsIsLoggedAndTheWatchGoesOn) {
    Emu({"set-current", "40", "50"});  // out from the first reading
    const std::string pidFile = File("hang.pid");
    const struct {
        std::string command;
        const char *logged;
    } cases[] = {
        {"false", "qm471-cli: the alert command for out-of-limits ended with status 1\n"},
        {"\"" QM471_TEST_SCRIPTS "hang-alert\" " + pidFile,
         "qm471-cli: the alert command for out-of-limits did not end within 0.3 s and was stopped\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        // Eight readings 0.1 s apart take about 0.7 s, so the 0.3 s limit of the hanging command
        // runs out while the watch is still reading.
        const ToolResult watched = Cli({"watch", "--every", "0.1", "--count", "8", "--alert", c.command, "--alert-timeout", "0.3"});
        EXPECT_EQ(watched.exitCode, 0) << watched.err;
        EXPECT_EQ(QString::fromStdString(watched.out).count(QLatin1Char('\n')), 8);
        EXPECT_NE(watched.err.find(c.logged), std::string::npos) << watched.err;
    }
    // Stopped with everything it started: its child is gone, or a zombie no one waits for.
    const pid_t child = ReadText(Path("hang.pid")).trimmed().toInt();
    // A missing or unreadable pid file converts to 0, which must stop the test before it looks up
    // a process.
    ASSERT_GT(child, 0);
    const QString stat = ReadText(QStringLiteral("/proc/%1/stat").arg(child));
    // The state is the third word, as in "4242 (sleep) Z 1", which holds while the process name
    // has no space. A process that is gone has no stat file and reads as empty.
    EXPECT_TRUE(stat.isEmpty() || stat.section(QLatin1Char(' '), 2, 2) == QLatin1String("Z")) << stat.toStdString();
}

// The freedesktop notification service, as a desktop runs it: records each notification.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown {
        QString application, summary, body;
        QVariantMap hints;
    };
    // Filled by Notify from within WaitFor's event processing, on the test's own thread, so it
    // needs no lock.
    std::vector<Shown> shown;

public slots:
    // The parameter types make up the D-Bus signature that callers address, so the unused ones
    // must stay. The returned id is the new count, hence 1 for the first and never 0, which the
    // notification specification rules out.
    uint Notify(const QString &application, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &hints, int) {
        shown.push_back({application, summary, body, hints});
        return static_cast<uint>(shown.size());
    }
};

TEST_F(WatchAlertTest, NotifyShowsTheAlertThroughTheSessionBusNotificationService) {
    // Holds the bus's configuration and its socket. Declared before the daemon, it is removed
    // after it.
    QTemporaryDir bus;
    const QString configFile = bus.path() + QStringLiteral("/bus.conf");
    {
        // The inner scope closes the file, so its text is on disk before the daemon reads it.
        QFile config(configFile);
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                    "<allow own=\"*\"/></policy>"
                                    "</busconfig>")
                         .arg(bus.path())
                         .toUtf8());
    }
    QProcess daemon;
    // Without forking, the daemon stays this QProcess's child and terminate reaches it. It picks
    // its own socket name in the directory, so the printed address is the only way to learn it.
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + configFile, QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon.waitForStarted()) << "dbus-daemon: " << daemon.errorString().toStdString();
    ASSERT_TRUE(WaitFor([&] { return daemon.canReadLine(); }));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    Emu({"set-current", "40", "50"});

    // No notification service on the bus: logged, and the watch goes on.
    const ToolResult unseen = Cli({"watch", "--every", "0.1", "--count", "3", "--notify"});
    EXPECT_EQ(unseen.exitCode, 0);
    EXPECT_NE(unseen.err.find("qm471-cli: the desktop notification for out-of-limits was not shown: "), std::string::npos)
        << unseen.err;

    {
        QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("notifications"));
        ASSERT_TRUE(connection.isConnected()) << connection.lastError().message().toStdString();
        NotificationService service;
        // The object is exported before the name is claimed, so whoever finds the service on the
        // bus can already call it.
        ASSERT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                              QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.Notifications")));
        // Run in the background because this same process must answer the tool's Notify call,
        // which it does while WaitFor serves events.
        const pid_t watch = StartWithOutput(ProgramPath("qm471-cli"), {"watch", "--every", "0.1", "--count", "5", "--notify"},
                                            Path("watch.out"), Path("watch.err"));
        std::optional<int> ended;
        EXPECT_TRUE(WaitFor([&] { return (ended = PollTool(watch)).has_value(); }));
        // If the wait ran out, ended is still empty, which does not equal 0, so this fails too.
        EXPECT_EQ(ended, 0) << ReadText(Path("watch.err")).toStdString();
        // All five readings are above the limit, yet only the first may notify.
        ASSERT_EQ(service.shown.size(), 1u);
        EXPECT_EQ(service.shown[0].application, QStringLiteral("qm471-cli"));
        EXPECT_EQ(service.shown[0].summary, QStringLiteral("QM471 Demo logger"));
        EXPECT_EQ(service.shown[0].body, QStringLiteral("temperature 40.0 \u00B0C, above its high limit of 30 \u00B0C"));
        // Urgency 2 is "critical" in the notification specification.
        EXPECT_EQ(service.shown[0].hints.value(QStringLiteral("urgency")).toInt(), 2);
    }
    // Done after the scope above, because Qt keeps a connection open while a QDBusConnection
    // object still refers to it.
    QDBusConnection::disconnectFromBus(QStringLiteral("notifications"));
    // Later tests in this process would otherwise pass on the address of a bus that no longer
    // runs.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    daemon.terminate();
    daemon.waitForFinished();
}

}  // namespace

#include "CliWatchAlertTest.moc"
