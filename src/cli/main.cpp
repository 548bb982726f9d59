// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <cstdio>
#include <variant>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/HelpText.h"

int UsageFailure(const std::string &command, const std::string &message) {
    std::fprintf(stderr, "qm471-cli: %s\nTry 'qm471-cli %s%s--help'.\n", message.c_str(), command.c_str(),
                 command.empty() ? "" : " ");
    return kExitUsage;
}

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);  // the executable's folder, where the logger library is
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = ParseCommandLine(args);
    if (const auto *error = std::get_if<UsageError>(&parsed)) return UsageFailure(error->command, error->message);
    const ParsedCommand &command = std::get<ParsedCommand>(parsed);
    if (command.help) {
        std::fputs(HelpText(command.name).c_str(), stdout);
        return kExitSuccess;
    }
    if (command.version) {
        std::printf("qm471-cli %s\n", QM471_VERSION);
        return kExitSuccess;
    }
    const struct {
        const char *name;
        int (*run)(const ParsedCommand &);
    } commands[] = {{"status", RunStatus}, {"watch", RunWatch},   {"download", RunDownload}, {"erase", RunErase},
                    {"config", RunConfig}, {"export", RunExport}, {"summary", RunSummary},
                    {"device", RunDevice}};
    for (const auto &entry : commands)
        if (command.name == entry.name) return entry.run(command);
    return UsageFailure({}, "unknown command " + command.name);
}
