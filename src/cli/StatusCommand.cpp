// SPDX-License-Identifier: MIT
#include <QJsonObject>
#include <memory>

#include "archive/PendingArchive.h"
#include "cli/AuditRecord.h"
#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/ConfigView.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "cli/Readings.h"
#include "cli/UnitText.h"
#include "device/SupportedModel.h"
#include "platform/Clock.h"
#include "platform/TerminalText.h"

namespace {

// A number when the list could be read, 0 included, and JSON null when it could not, so a script
// can tell an empty queue from an unknown one: two waiting files give 2, a read problem gives
// null.
QJsonValue WaitingJson(const PendingList &waiting) {
    return waiting.problem.isEmpty() ? QJsonValue(static_cast<qint64>(waiting.files.size())) : QJsonValue();
}

// "not archived: 2 files (qm471-cli archive pending)", when any wait; a queue that cannot be read is
// said, not taken for an empty one.
void PrintWaiting(const PendingList &waiting) {
    // The problem is tested before the files, since an unreadable list may hold no files and would
    // otherwise print nothing, just as an empty queue does.
    if (!waiting.problem.isEmpty())
        PrintOut(QStringLiteral("not archived: unknown, the list cannot be read: %1\n").arg(TerminalText(waiting.problem)));
    else if (!waiting.files.empty())
        PrintOut(QStringLiteral("not archived: %1 file%2 (qm471-cli archive pending)\n")
                     .arg(waiting.files.size())
                     .arg(waiting.files.size() == 1 ? "" : "s"));
}

// Gathers everything before it prints in the attached case, so a failed device read returns its
// status with no half-written report on stdout.
int RunStatus(bool json) {
    // Read before the logger is claimed, because both the detached and the attached report include
    // it.
    const PendingList waiting = ReadPendingFiles(ProgramFolder());
    CliLogger logger;
    const int claimed = logger.Claim();
    // These two outcomes are answers to "is it attached?", so they get a report on stdout; the
    // claim's status is still returned below. Any other failed claim skips the report and only
    // returns.
    if (claimed == kExitNoLogger || claimed == kExitLibraryUnusable) {
        if (json) {
            QJsonObject none{{QStringLiteral("attached"), false}, {QStringLiteral("not-archived"), WaitingJson(waiting)}};
            if (claimed == kExitLibraryUnusable) {
                const LibraryStatus problem = logger.Problem();
                none[QStringLiteral("problem")] = QString::fromStdString(EnglishReason(problem));
                none[QStringLiteral("problem-kind")] = QString::fromLatin1(LibraryProblemName(problem.problem));
            }
            PrintJson(none);
        } else {
            PrintOut(QStringLiteral("attached: no\n"));
            PrintWaiting(waiting);
        }
    }
    // Also the exit for the two cases reported above: a script sees {"attached": false, ...}
    // together with a nonzero status.
    if (claimed != kExitSuccess) return claimed;

    LoggerConfigRecord config{};
    if (const int failed = logger.ReadConfig(config)) return failed;
    // Taken once, so the JSON fields and the clock warning at the end judge the logger's clock
    // against the same moment.
    const int64_t now = CurrentTime();
    const bool supported = IsSupportedModel(config);
    // Stays empty for an unsupported model, which is still reported with its settings and status
    // 0; for a supported one, a failed reading ends the command.
    std::optional<Reading> reading;
    if (supported) {
        reading = ReadCurrent(logger.device());
        if (!reading) return logger.CallFailed(kExitFailed, "the current readings could not be read");
    }

    if (json) {
        QJsonObject object{{QStringLiteral("attached"), true},
                           {QStringLiteral("model"), ModelText(config)},
                           {QStringLiteral("supported"), supported},
                           {QStringLiteral("not-archived"), WaitingJson(waiting)}};
        // Settings and readings are merged into the one flat object, not nested. Inserting an
        // existing key replaces its value, so a name used twice would keep the later part's.
        for (const QJsonObject &part : {ConfigJson(config, now), reading ? ReadingJson(*reading) : QJsonObject()})
            for (auto it = part.begin(); it != part.end(); ++it) object.insert(it.key(), it.value());
        PrintJson(object);
    } else {
        std::vector<std::pair<QString, QString>> lines = {
            {QStringLiteral("attached"), QStringLiteral("yes")},
            {QStringLiteral("model"), ModelText(config) + (supported ? QString() : QStringLiteral(" (not supported)"))}};
        for (const auto &line : ConfigLines(config)) lines.push_back(line);
        if (reading) {
            // Shown in the unit the logger is set to, unlike the JSON, which is in °C whatever
            // that setting is.
            lines.push_back({QStringLiteral("temperature"), TemperatureText(reading->celsius, config.temperatureUnit)});
            lines.push_back({QStringLiteral("humidity"), HumidityText(reading->humidity)});
            lines.push_back(
                {QStringLiteral("battery"), WithUnit(QString::number(reading->battery), QStringLiteral("%"))});
        }
        PrintOut(AlignedLines(lines));
        PrintWaiting(waiting);
    }
    // Goes to stderr after the report, so JSON on stdout stays parseable, and the status remains
    // success.
    if (const std::optional<QString> warning = ClockWarning(config.clock, now)) PrintErr(*warning + QLatin1Char('\n'));
    return kExitSuccess;
}

}  // namespace

void DefineStatusCommand(CLI::App &program, CommandRun &chosen) {
    CLI::App *command = program.add_subcommand("status", "attached or not, the settings and the current readings");
    command->footer(R"(Whether a logger is attached; its model, description, interval, clock (local time with its
offset), unit, alarm limits and alarm switch; and its current temperature, humidity and battery
as the qm471 window shows them ("Er1" for a temperature out of range). A logger of another model
is reported without readings. A logger's clock more than a minute from the computer's is warned
about on stderr. When data files wait to be archived (`archive pending`), a last line says how many,
or why that list cannot be read; "not-archived" in JSON (null when it cannot be read).

With --json, the readings are numbers, temperature-c in °C and humidity-rh in %RH, null with a
reason where the window shows "Er1"; `man qm471-cli` lists every field.

Exit status 3 when no logger is attached; 5 when the logger library cannot be used (a library
missing or not a device library, wine missing or failing, the DLL's host stopped), with "problem"
saying why in JSON and "problem-kind" naming the kind for scripts ("not-a-device-library"; `man
qm471-cli` lists them).)");
    // Shared with the callback because parsing fills the flag and the command runs after this
    // function has returned; a local bool would be gone by then.
    const auto json = std::make_shared<bool>(false);
    command->add_flag("--json", *json, R"(one JSON object; {"attached": false, ...} when none is)");
    RunWhenChosen(command, chosen, CommandRun([json] { return RunStatus(*json); }));
}
