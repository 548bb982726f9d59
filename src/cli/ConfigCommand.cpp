// SPDX-License-Identifier: MIT
#include <variant>

#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/ConfigEdits.h"
#include "cli/ConfigView.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "device/ConfigWrite.h"
#include "logger/Description.h"
#include "platform/Clock.h"

namespace {

int Show(const ParsedCommand &command) {
    if (command.Has("--dry-run")) return UsageFailure("config", "--dry-run goes with config set");
    if (command.words.size() > 1) return UsageFailure("config", "unexpected argument " + command.words[1]);
    CliLogger logger;
    if (const int refused = logger.Claim()) return refused;
    LoggerConfigRecord config{};
    if (const int failed = logger.ReadConfig(config)) return failed;
    if (command.Has("--json")) PrintJson(ConfigJson(config));
    else PrintOut(AlignedLines(ConfigLines(config)));
    return kExitSuccess;
}

int Set(const ParsedCommand &command) {
    if (command.Has("--json")) return UsageFailure("config", "--json goes with config show");
    const std::vector<std::string> words(command.words.begin() + 1, command.words.end());
    const auto parsed = ParseConfigEdits(words, CurrentTime());
    if (const auto *error = std::get_if<std::string>(&parsed)) return UsageFailure("config", *error);
    const ConfigEdits &edits = std::get<ConfigEdits>(parsed);
    if (edits.description && edits.description->size() > kDescriptionUnits)
        PrintErr(QStringLiteral("note: the description keeps its first %1 characters\n").arg(kDescriptionUnits));

    CliLogger logger;
    if (const int refused = logger.Claim()) return refused;
    LoggerConfigRecord before{};
    if (const int failed = logger.ReadConfig(before)) return failed;
    LoggerConfigRecord after = before;
    ApplyConfigEdits(after, edits);
    const std::vector<QString> changes = DescribeChanges(before, after);
    const bool dryRun = command.Has("--dry-run");
    for (const QString &change : changes) PrintOut(change + QLatin1Char('\n'));
    if (changes.empty()) PrintOut(QStringLiteral("no change to the shown settings\n"));
    if (dryRun) {
        PrintOut(QStringLiteral("dry run: nothing written\n"));
        return kExitSuccess;
    }
    Device &device = logger.device();
    if (device.LoggerOpen() == -1) return Fail(kExitFailed, "the logger could not be opened");
    const int32_t written = WriteLoggerConfig(device, after);
    device.LoggerClose();
    if (written == 0) return Fail(kExitFailed, "the logger did not take the configuration");
    return kExitSuccess;
}

}  // namespace

int RunConfig(const ParsedCommand &command) {
    const std::string &action = command.words.front();
    if (action == "show") return Show(command);
    if (action == "set") return Set(command);
    return UsageFailure("config", "config takes show or set, not " + action);
}
