// SPDX-License-Identifier: MIT
#include "cli/CommandLine.h"

#include <cstdio>

#include "cli/Commands.h"
#include "cli/ExitCode.h"

namespace {

// Turns the program's arguments into a command ready to run. Every Define function adds its
// subcommand to one CLI::App and gets a reference to the same run slot. ParseArguments then picks
// the subcommand, and the caller receives the filled slot together with the parse result.
constexpr const char *kDetails =
    R"(Exit status: 0 success; 1 the logger or a file failed; 2 usage error; 3 no logger attached; 4 a
download written but not archived; 5 the device library cannot be used.
Only one program uses the logger at a time: a command waits up to 5 seconds for another one
(the qm471 window, another qm471-cli) to finish, then gives up with status 1.

More in `man qm471-cli` and in the manual, English and French: help/en/index.html and
help/fr/index.html beside the program, /usr/share/doc/qm471/help once installed.)";

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string> &args) {
    CLI::App program("the QM471 temperature and humidity logger from a terminal, a script or a timer", "qm471-cli");
    DefineProgram(program, QM471_VERSION, kDetails);
    CommandLine line;
    // All definitions come before ParseArguments, which can only match subcommands that exist by
    // then. They share line.run by reference, so line has to outlive the parse.
    for (const auto define : {DefineStatusCommand, DefineWatchCommand, DefineDownloadCommand, DefineEraseCommand,
                              DefineConfigCommand, DefineExportCommand, DefineSummaryCommand, DefineDeviceCommand,
                              DefineArchiveCommand, DefineScheduleCommand})
        define(program, line.run);
    line.parsed = ParseArguments(program, args);
    return line;
}

// Only prints and hands back the status; the caller must return it.
int UsageFailure(const std::string &command, const std::string &message) {
    std::fputs(UsageErrorText("qm471-cli", command, message).c_str(), stderr);
    return kExitUsage;
}

CLI::Validator FileNameCheck() {
    return ValueCheck([](const std::string &name) { return !name.empty(); }, "needs a file name");
}
