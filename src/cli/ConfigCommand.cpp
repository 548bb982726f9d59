// SPDX-License-Identifier: MIT
#include <memory>
#include <variant>

#include "archive/AuditEvents.h"
#include "archive/Provenance.h"
#include "cli/AuditRecord.h"
#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/ConfigEdits.h"
#include "cli/ConfigView.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "commandline/ParseArguments.h"
#include "device/ConfigWrite.h"
#include "logger/Description.h"
#include "logger/IntervalText.h"
#include "platform/Clock.h"

namespace {

// Defines the config command with its two subcommands: one reads the logger's settings and prints
// them, the other reads, edits, checks and writes them back. Both claim the logger first and pass
// any nonzero status straight on as the exit status. While parsing, the callbacks only store a
// closure in the shared run slot, so the logger is not touched until that closure is called. The
// record read from the logger is the base of every change, and the audit trail gets both the old
// and the new record.
int Show(bool json) {
    CliLogger logger;
    if (const int refused = logger.Claim()) return refused;
    LoggerConfigRecord config{};
    if (const int failed = logger.ReadConfig(config)) return failed;
    const int64_t now = CurrentTime();
    if (json)
        PrintJson(ConfigJson(config, now));
    else
        PrintOut(AlignedLines(ConfigLines(config)));
    // Goes to stderr, so the JSON on stdout stays one parseable object.
    if (const std::optional<QString> warning = ClockWarning(config.clock, now)) PrintErr(*warning + QLatin1Char('\n'));
    return kExitSuccess;
}

// Reads the record, edits a copy, checks the copy, prints the differences and only then writes.
// Every return before LoggerOpen leaves the logger's settings as they were.
int Set(const ConfigEdits &edits, bool dryRun) {
    // QString's size counts UTF-16 units, so a character outside the basic plane, such as an
    // emoji, counts as two. This is only a note: the command goes on.
    if (edits.description && edits.description->size() > kDescriptionUnits)
        PrintErr(QStringLiteral("note: the description keeps its first %1 characters\n").arg(kDescriptionUnits));

    CliLogger logger;
    if (const int refused = logger.Claim()) return refused;
    LoggerConfigRecord before{};
    if (const int failed = logger.ReadConfig(before)) return failed;
    // Starts from the whole record, so settings without an edit are written back as they were
    // read.
    LoggerConfigRecord after = before;
    ApplyConfigEdits(after, edits);
    // The merged record is checked, not the edits alone: high-rh=30 is within 0 to 100, yet is
    // refused when the logger already holds low-rh 40.
    if (const std::optional<std::string> problem = LimitProblem(after, edits))
        return UsageFailure("config set", *problem);
    const std::vector<QString> changes = DescribeChanges(before, after);
    for (const QString &change : changes) PrintOut(change + QLatin1Char('\n'));
    // An empty list covers the shown fields only, so the command does not stop here and the record
    // is still written.
    if (changes.empty()) PrintOut(QStringLiteral("no change to the shown settings\n"));
    if (dryRun) {
        PrintOut(QStringLiteral("dry run: nothing written\n"));
        return kExitSuccess;
    }
    Device &device = logger.device();
    if (device.LoggerOpen() == -1) return logger.CallFailed(kExitFailed, "the logger could not be opened");
    const int32_t written = WriteLoggerConfig(device, after);
    // Closes before the result is looked at, so a refused write does not leave the logger open.
    device.LoggerClose();
    if (written == 0) return logger.CallFailed(kExitFailed, "the logger did not take the configuration");
    // Reached only after a successful write: a dry run, a refused limit or a failed write adds no
    // entry.
    RecordInAuditTrail([&before, &after](const Archive &archive) {
        return RecordConfigurationWrite(archive, before, after, CurrentProvenance());
    });
    return kExitSuccess;
}

void DefineShow(CLI::App &config, CommandRun &chosen) {
    CLI::App *command = config.add_subcommand("show", "the logger's settings");
    // CLI11 writes the flag through a reference when it parses, after this function has returned.
    // The shared pointer held by the closure keeps the bool alive until then.
    const auto json = std::make_shared<bool>(false);
    command->add_flag("--json", *json, "show as one JSON object");
    RunWhenChosen(command, chosen, CommandRun([json] { return Show(*json); }));
}

struct SetOptions {
    std::vector<std::string> words;
    bool dryRun = false;
};

void DefineSet(CLI::App &config, CommandRun &chosen) {
    CLI::App *command = config.add_subcommand(
        "set", "change settings: description, interval, unit, high-rh, low-rh,\nhigh-temp, low-temp, alarm, clock");
    command->footer(R"(Reads the settings, changes the keys given, checks them as the qm471 setup window does and
writes them back; a refused value writes nothing and ends with status 2. Unless archiving is off,
each changed field, old and new, is added to the archive's audit trail.

Keys:
  description=TEXT          up to 18 characters (longer text is cut)
  interval=VALUE            )" + IntervalRangeText().toStdString() +
                    R"(: seconds (90), or numbers with units such as 90s,
                            15m, 2h, 10min, 1 hour, 1h30m, 1.5 hours, 2 heures
  unit=c|f                  the temperature limits are converted, as in the setup window
  high-rh=N  low-rh=N       humidity alarm limits, 0 to 100 %RH, the high one not below the low one
  high-temp=N  low-temp=N   temperature alarm limits, whole degrees in the unit being set, within
                            what the logger shows (-273 to 92 °C, -459 to 197 °F), the high one
                            not below the low one
  alarm=on|off
  clock=now|TIME            the PC's time, or an ISO 8601 time (2026-12-14T09:30:00+01:00))");
    const auto options = std::make_shared<SetOptions>();
    command->add_flag("--dry-run", options->dryRun, "print the changes and write nothing");
    command->add_option("KEY=VALUE", options->words)->required();
    command->callback([options, &chosen] {
        // The words are checked inside the callback, so a bad one ends as a parse error before the
        // logger is claimed. The time for clock=now is also taken here, not at the moment of
        // writing.
        const auto edits = ParseConfigEdits(options->words, CurrentTime());
        if (const auto *refusal = std::get_if<std::string>(&edits)) throw CLI::ValidationError(*refusal);
        // Copies the edits and the flag, so the stored command does not depend on the parser's
        // option storage.
        chosen = [edits = std::get<ConfigEdits>(edits), dryRun = options->dryRun] { return Set(edits, dryRun); };
    });
}

}  // namespace

void DefineConfigCommand(CLI::App &program, CommandRun &chosen) {
    CLI::App *config = program.add_subcommand("config", "the logger's settings: show them, or change them");
    DefineShow(*config, chosen);
    DefineSet(*config, chosen);
}
