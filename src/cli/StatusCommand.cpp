// SPDX-License-Identifier: MIT
#include <QJsonObject>
#include <memory>

#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/ConfigView.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "cli/Readings.h"
#include "device/SupportedModel.h"
#include "logger/ReadingFormat.h"

namespace {

int RunStatus(bool json) {
    CliLogger logger;
    const int claimed = logger.Claim();
    if (claimed == kExitNoLogger) {
        if (json) PrintJson({{QStringLiteral("attached"), false}});
        else PrintOut(QStringLiteral("attached: no\n"));
    }
    if (claimed != kExitSuccess) return claimed;

    LoggerConfigRecord config{};
    if (const int failed = logger.ReadConfig(config)) return failed;
    const bool supported = IsSupportedModel(config);
    std::optional<ReadingTexts> readings;
    if (supported) {
        readings = ReadCurrentTexts(logger.device(), config);
        if (!readings) return Fail(kExitFailed, "the current readings could not be read");
    }

    if (json) {
        QJsonObject object{{QStringLiteral("attached"), true},
                           {QStringLiteral("model"), ModelText(config)},
                           {QStringLiteral("supported"), supported}};
        const QJsonObject settings = ConfigJson(config);
        for (auto it = settings.begin(); it != settings.end(); ++it) object.insert(it.key(), it.value());
        if (readings) {
            object.insert(QStringLiteral("temperature"), readings->temperature);
            object.insert(QStringLiteral("humidity"), readings->humidity);
            object.insert(QStringLiteral("battery"), readings->battery);
        }
        PrintJson(object);
    } else {
        std::vector<std::pair<QString, QString>> lines = {
            {QStringLiteral("attached"), QStringLiteral("yes")},
            {QStringLiteral("model"), ModelText(config) + (supported ? QString() : QStringLiteral(" (not supported)"))}};
        for (const auto &line : ConfigLines(config)) lines.push_back(line);
        if (readings) {
            lines.push_back({QStringLiteral("temperature"), readings->temperature});
            lines.push_back({QStringLiteral("humidity"), readings->humidity + QStringLiteral(" %RH")});
            lines.push_back({QStringLiteral("battery"), QString::number(readings->battery) + QLatin1Char('%')});
        }
        PrintOut(AlignedLines(lines));
    }
    return kExitSuccess;
}

}  // namespace

void DefineStatusCommand(CLI::App &program, CommandRun &chosen) {
    CLI::App *command = program.add_subcommand("status", "attached or not, the settings and the current readings");
    command->footer(R"(Whether a logger is attached; its model, description, interval, clock (local time with its
offset), unit, alarm limits and alarm switch; and its current temperature, humidity and battery
as the qm471 window shows them ("Er1" for a temperature out of range). A logger of another model
is reported without readings.

Exit status 3 when no logger is attached.)");
    const auto json = std::make_shared<bool>(false);
    command->add_flag("--json", *json, R"(one JSON object; {"attached": false} when none is)");
    RunWhenChosen(command, chosen, CommandRun([json] { return RunStatus(*json); }));
}
