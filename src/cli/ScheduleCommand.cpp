// SPDX-License-Identifier: MIT
// `schedule on|off|show`: the nightly download as a systemd user timer, without the user writing a
// unit. The package's program uses the package's units; any other copy (a build folder, an
// unpacked or installed elsewhere copy) writes a pair of its own to the user's unit folder, naming
// itself. The time of day is a drop-in beside the timer either way.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <filesystem>

#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "cli/ScheduleUnits.h"
#include "cli/Systemctl.h"
#include "files/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/UserFileLocation.h"

namespace {

const QString kService = QLatin1String(kDownloadService);
const QString kTimer = QLatin1String(kDownloadTimer);

QString ReadText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// $XDG_CONFIG_HOME/systemd/user/, where systemd reads a user's own units first.
QString UserUnitFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/systemd/user/");
}

QString DropInPath() { return UserUnitFolder() + kTimer + QStringLiteral(".d/") + QLatin1String(kTimeDropIn); }

// The package's units, when this program is the package's: systemd reads user units from
// PREFIX/lib/systemd/user for these two prefixes only.
QString PackageUnitFolder() {
    const QString folder = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath() + QLatin1Char('/');
    for (const QString &prefix : {QStringLiteral("/usr/"), QStringLiteral("/usr/local/")}) {
        const QString units = prefix + QStringLiteral("lib/systemd/user/");
        if (folder == prefix + QStringLiteral("lib/qm471/") && QFile::exists(units + kService) &&
            QFile::exists(units + kTimer))
            return units;
    }
    return {};
}

// A unit under one of our names in the user's folder that `schedule` did not write: the user's own
// (an earlier hand-made timer), which overrides ours and is never replaced or removed.
QString OwnUnitProblem() {
    for (const QString &name : {kService, kTimer}) {
        const QString path = UserUnitFolder() + name;
        if (QFileInfo::exists(path) && !WrittenBySchedule(ReadText(path)))
            return QStringLiteral("%1 is a unit of your own, not one `qm471-cli schedule` wrote; it is left as it is. "
                                  "Move it away (and disable it) to let schedule manage the nightly download")
                .arg(path);
    }
    return {};
}

bool WriteText(const QString &path, const QString &text, QString &problem) {
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray bytes = text.toUtf8();
    std::error_code error;
    if (WriteFileAtomically(std::filesystem::path(path.toStdString()),
                            std::span(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size()), error))
        return true;
    problem = QStringLiteral("could not write %1: %2").arg(path, QString::fromStdString(error.message()));
    return false;
}

// Removes the units `schedule` wrote for a copy of the program; the user's own stay.
void RemoveWrittenUnits() {
    for (const QString &name : {kService, kTimer}) {
        const QString path = UserUnitFolder() + name;
        if (WrittenBySchedule(ReadText(path))) QFile::remove(path);
    }
}

// The units for this program: the package's, or a pair written for it. Empty, or why not.
QString PlaceUnits(QString &folder) {
    folder = PackageUnitFolder();
    if (!folder.isEmpty()) {
        RemoveWrittenUnits();  // a pair an earlier copy wrote would override the package's
        return {};
    }
    folder = UserUnitFolder();
    const QString program = QCoreApplication::applicationFilePath();
    for (const QString &name : {kService, kTimer}) {
        const QString unitTemplate = ReadText(QStringLiteral(":/units/") + name + (name == kService ? ".in" : ""));
        const std::optional<QString> unit = UnitForProgram(unitTemplate, program);
        if (!unit)
            return QStringLiteral("systemd does not run a program whose path holds a quote, an apostrophe, a backslash "
                                  "or a control character: %1; move the program's folder to a plain path")
                .arg(program);
        QString problem;
        if (!WriteText(folder + name, *unit, problem)) return problem;
    }
    return {};
}

// The unit files in force: the user's folder first, as systemd reads them.
QString UnitPath(const QString &name) {
    const QString mine = UserUnitFolder() + name;
    if (QFileInfo::exists(mine)) return mine;
    const QString package = PackageUnitFolder();
    return package.isEmpty() ? QString() : package + name;
}

// The timer's drop-ins in the order systemd applies them, by file name whatever their folder: the
// user's own (`systemctl --user edit` writes override.conf) and the administrator's, in
// /etc/systemd/user, beside the one `schedule on --at` writes. Of one name, the user's wins.
QStringList DropInPaths() {
    QMap<QString, QString> byName;
    for (const QString &folder : {QStringLiteral("/etc/systemd/user/"), UserUnitFolder()}) {
        const QDir dropIns(folder + kTimer + QStringLiteral(".d"));
        for (const QString &name : dropIns.entryList({QStringLiteral("*.conf")}, QDir::Files | QDir::Readable))
            byName.insert(name, dropIns.filePath(name));
    }
    return byName.values();
}

std::optional<DailyTime> ScheduledTime() {
    const QString timer = UnitPath(kTimer);
    if (timer.isEmpty()) return std::nullopt;
    QStringList dropIns;
    for (const QString &path : DropInPaths()) dropIns.append(ReadText(path));
    return TimerTime(ReadText(timer), dropIns);
}

// The drop-ins applied after the one `schedule on --at` writes that set a time of their own.
QStringList LaterTimeDropIns() {
    QStringList later;
    for (const QString &path : DropInPaths())
        if (QFileInfo(path).fileName() > QLatin1String(kTimeDropIn) && ReadText(path).contains(QLatin1String("OnCalendar=")))
            later.append(path);
    return later;
}

// The night of the year to come that has no download because the clocks skip its time, said
// beside "every day"; nothing when there is none.
QString SkippedNightLine(const std::optional<DailyTime> &time) {
    if (!time) return {};
    const std::optional<QDate> day =
        NextDayWithout(*time, QTimeZone::systemTimeZone(), QDateTime::fromSecsSinceEpoch(CurrentTime(), Qt::UTC));
    if (!day) return {};
    return QStringLiteral("On %1 the clocks go forward past %2: there is no download that night; the next one takes "
                          "its records too.\n")
        .arg(day->toString(Qt::ISODate), DailyTimeText(*time));
}

// Whether a systemd user manager answers for this user now; `why` says what systemctl said when not.
bool ManagerRuns(QString &why) {
    const SystemctlResult result = Systemctl({QStringLiteral("is-system-running")});
    const QString state = result.out.trimmed();
    if (result.ran && !state.isEmpty() && state != QLatin1String("offline") && state != QLatin1String("unknown"))
        return true;
    why = result.ran && !result.err.trimmed().isEmpty() ? SystemctlProblem(result)
          : result.ran                                  ? QStringLiteral("systemctl says \"%1\"").arg(state)
                                                        : result.err;
    return false;
}

// Runs each step; the first that fails is reported with the steps left to run by hand, `later`
// (the steps the caller runs next) included.
bool RunSteps(const QList<QStringList> &steps, const QList<QStringList> &later = {}) {
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const SystemctlResult result = Systemctl(steps[i]);
        if (result.ran && result.exitCode == 0) continue;
        QString text = QStringLiteral("qm471-cli: %1 failed: %2\nqm471-cli: once that is mended, run:\n")
                           .arg(SystemctlLine(steps[i]), SystemctlProblem(result));
        for (const QStringList &step : steps.mid(i) + later) text += QStringLiteral("  %1\n").arg(SystemctlLine(step));
        PrintErr(text);
        return false;
    }
    return true;
}

// A user manager runs only while its user is logged in, unless lingering is on.
void SayWhetherItRunsLoggedOut() {
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    if (!user.isEmpty() && QFileInfo::exists(QStringLiteral("/var/lib/systemd/linger/") + user)) return;
    PrintOut(QStringLiteral("It runs while you are logged in; a PC that was off or logged out at that time downloads at "
                            "your next login. For it to run with no one logged in: loginctl enable-linger\n"));
}

int ScheduleOn(const std::optional<DailyTime> &at) {
    if (const QString problem = OwnUnitProblem(); !problem.isEmpty()) return Fail(kExitFailed, problem.toStdString());
    QString folder;
    if (const QString problem = PlaceUnits(folder); !problem.isEmpty()) return Fail(kExitFailed, problem.toStdString());
    if (at) {
        QString problem;
        if (!WriteText(DropInPath(), TimeDropIn(*at), problem)) return Fail(kExitFailed, problem.toStdString());
        // A drop-in applied later would keep its own time, whatever `on` said.
        if (const QStringList later = LaterTimeDropIns(); !later.isEmpty())
            return Fail(kExitFailed, QStringLiteral("the time %1 is written in %2, but %3 sets the timer's time after "
                                                    "it; remove OnCalendar there for this time to hold")
                                         .arg(DailyTimeText(*at), DropInPath(), later.join(QStringLiteral(", ")))
                                         .toStdString());
    }
    const std::optional<DailyTime> time = ScheduledTime();
    const QString timeText = time ? DailyTimeText(*time) : QStringLiteral("the time its timer unit sets");
    // Enabling is a matter of files, and works while no manager runs: the timer then starts with it.
    // The restart makes a running timer take a new time at once.
    const QList<QStringList> start = {{QStringLiteral("daemon-reload")}, {QStringLiteral("restart"), kTimer}};
    if (!RunSteps({{QStringLiteral("enable"), kTimer}}, start)) return kExitFailed;
    QString why;
    if (!ManagerRuns(why)) {
        PrintErr(QStringLiteral("qm471-cli: the nightly download at %1 is enabled (units in %2), but systemd does not "
                                "run for you now (%3): it starts with your next login. Where systemd runs for you, "
                                "start it now with:\n  %4\n  %5\n")
                     .arg(timeText, folder, why, SystemctlLine(start[0]), SystemctlLine(start[1])));
        return kExitFailed;
    }
    if (!RunSteps(start)) return kExitFailed;
    PrintOut(QStringLiteral("nightly download on: every day at %1 (local time), into %2, archived; never erases "
                            "(units in %3)\n")
                 .arg(timeText, UserFileLocation(UserFile::DataFolder), folder));
    PrintOut(SkippedNightLine(time));
    SayWhetherItRunsLoggedOut();
    return kExitSuccess;
}

int ScheduleOff() {
    if (const QString problem = OwnUnitProblem(); !problem.isEmpty()) return Fail(kExitFailed, problem.toStdString());
    if (UnitPath(kTimer).isEmpty()) {
        PrintOut(QStringLiteral("nightly download off (there is no timer unit)\n"));
        return kExitSuccess;
    }
    if (!RunSteps({{QStringLiteral("disable"), kTimer}})) return kExitFailed;
    QString why;
    const bool runs = ManagerRuns(why);
    if (runs && !RunSteps({{QStringLiteral("stop"), kTimer}})) return kExitFailed;
    RemoveWrittenUnits();
    if (runs && !RunSteps({{QStringLiteral("daemon-reload")}})) return kExitFailed;
    PrintOut(QStringLiteral("nightly download off\n"));
    return kExitSuccess;
}

// "KEY=VALUE" lines of `systemctl show`.
QString Property(const QString &shown, const QString &key) {
    for (const QString &line : shown.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('='))) return line.mid(key.size() + 1).trimmed();
    return {};
}

QString ExecStartOf(const QString &serviceUnit) {
    QString command;
    for (const QString &line : serviceUnit.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("ExecStart="))) command = line.mid(10).trimmed();
    return command;
}

// What the last night's exit status of `download` means.
QString StatusMeaning(const QString &status) {
    switch (status.toInt()) {
    case kExitSuccess: return QStringLiteral("done");
    case kExitNoLogger: return QStringLiteral("no logger attached");
    case kExitNotArchived: return QStringLiteral("written, not archived: see qm471-cli archive pending");
    case kExitLibraryUnusable: return QStringLiteral("the device library cannot be used");
    default: return QStringLiteral("failed: journalctl --user -u qm471-download says why");
    }
}

int ScheduleShow() {
    const QString timer = UnitPath(kTimer);
    if (timer.isEmpty()) {
        PrintOut(QStringLiteral("nightly download: off (no timer unit; `qm471-cli schedule on` makes one)\n"));
        return kExitSuccess;
    }
    const SystemctlResult enabled = Systemctl({QStringLiteral("is-enabled"), kTimer});
    const QString state = enabled.ran ? enabled.out.trimmed() : QString();
    const std::optional<DailyTime> time = ScheduledTime();
    const QString service = UnitPath(kService);
    const auto whose = [](const QString &path) {
        if (!path.startsWith(UserUnitFolder())) return QStringLiteral("the package's");
        return WrittenBySchedule(ReadText(path)) ? QStringLiteral("written by schedule")
                                                 : QStringLiteral("a unit of your own");
    };
    QString text = QStringLiteral("nightly download: %1\n")
                       .arg(state == QLatin1String("enabled") ? QStringLiteral("on")
                            : state.isEmpty()                 ? QStringLiteral("unknown (%1)").arg(SystemctlProblem(enabled))
                                                              : QStringLiteral("off (%1)").arg(state));
    text += QStringLiteral("time:    every day at %1 (local time)\n")
                .arg(time ? DailyTimeText(*time) : QStringLiteral("(not one daily time: see systemctl --user cat %1)").arg(kTimer));
    text += SkippedNightLine(time);
    text += QStringLiteral("timer:   %1 (%2)\n").arg(timer, whose(timer));
    if (!service.isEmpty())
        text += QStringLiteral("service: %1 (%2), ExecStart=%3\n").arg(service, whose(service), ExecStartOf(ReadText(service)));
    QString why;
    if (!ManagerRuns(why)) {
        PrintOut(text);
        PrintErr(QStringLiteral("qm471-cli: systemd does not run for you now (%1): no next or last run to show\n").arg(why));
        return kExitFailed;
    }
    // The service's own last run: a night the timer started, or one started by hand.
    const QString next = Property(Systemctl({QStringLiteral("show"), kTimer, QStringLiteral("--property=NextElapseUSecRealtime")}).out,
                                  QStringLiteral("NextElapseUSecRealtime"));
    const QString serviceState = Systemctl({QStringLiteral("show"), kService,
                                            QStringLiteral("--property=ExecMainExitTimestamp,ExecMainStatus")})
                                     .out;
    const QString last = Property(serviceState, QStringLiteral("ExecMainExitTimestamp"));
    text += QStringLiteral("next:    %1\n").arg(next.isEmpty() ? QStringLiteral("none") : next);
    if (last.isEmpty() || last == QLatin1String("n/a")) {
        text += QStringLiteral("last:    never\n");
    } else {
        const QString status = Property(serviceState, QStringLiteral("ExecMainStatus"));
        text += QStringLiteral("last:    %1, exit status %2 (%3)\n").arg(last, status, StatusMeaning(status));
    }
    PrintOut(text);
    return kExitSuccess;
}

}  // namespace

void DefineScheduleCommand(CLI::App &program, CommandRun &chosen) {
    CLI::App *schedule = program.add_subcommand("schedule", "the nightly download, as a systemd user timer");
    schedule->footer(R"(A timer of your systemd user manager runs `qm471-cli download` every day at the time set, into
your download folder, archived. No logger attached is an ordinary night (logged); a file not
archived fails the unit (`systemctl --user status qm471-download`) and waits in `archive pending`.
The timer never erases the logger.)");

    CLI::App *on = schedule->add_subcommand("on", "enable the nightly download");
    on->footer(R"(The package's program uses the package's units; another copy writes a pair naming itself in
~/.config/systemd/user. --at writes the time in qm471-download.timer.d/at.conf there; without it the
time stays as it was (02:30 at first). Where systemd does not run for you, the timer is enabled for
your next login and the commands that start it are printed (status 1).)");
    const auto at = std::make_shared<std::string>();
    on->add_option("--at", *at, "the time of day, local time (default: as before, else 02:30)")
        ->type_name("HH:MM")
        ->check(ValueCheck([](const std::string &text) { return ParseDailyTime(QString::fromStdString(text)).has_value(); },
                           "takes a time of day from 00:00 to 23:59"));
    RunWhenChosen(on, chosen, CommandRun([at] {
                      return ScheduleOn(at->empty() ? std::nullopt : ParseDailyTime(QString::fromStdString(*at)));
                  }));

    CLI::App *off = schedule->add_subcommand("off", "disable the nightly download");
    off->footer("Disables and stops the timer, and removes the units schedule wrote; the time set stays for the next on.");
    RunWhenChosen(off, chosen, CommandRun([] { return ScheduleOff(); }));

    CLI::App *show = schedule->add_subcommand("show", "whether it is on, its time, its next and last run");
    RunWhenChosen(show, chosen, CommandRun([] { return ScheduleShow(); }));
}
