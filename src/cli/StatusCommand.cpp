// SPDX-License-Identifier: MIT
#include <QJsonObject>

#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/ConfigView.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "cli/Readings.h"
#include "device/SupportedModel.h"
#include "logger/ReadingFormat.h"

int RunStatus(const ParsedCommand &command) {
    const bool json = command.Has("--json");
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
