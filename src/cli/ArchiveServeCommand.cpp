// SPDX-License-Identifier: MIT
// archive serve: the archive in a browser, by qm471-serve from the same folder. That program is
// separate because it links Qt HTTP Server (GPL-only), which nothing that loads a device library
// may link; it takes this command's place (exec, no shell) with the arguments as given.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "cli/ArchiveCommands.h"
#include "cli/CliLogger.h"
#include "cli/ExitCode.h"
#include "platform/ExeFolder.h"
#include "platform/PathBytes.h"

namespace {

int RunServe(const std::vector<std::string> &arguments) {
    const std::string program = PathToBytes(ExeFolder()) + "qm471-serve";
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    ::execv(program.c_str(), argv.data());
    return Fail(kExitFailed, "cannot run " + program + ": " + std::strerror(errno));
}

}  // namespace

void DefineArchiveServeCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command = archive.add_subcommand("serve", "the archive read-only in a browser (qm471-serve)");
    command->footer(R"text(Runs qm471-serve, installed beside qm471-cli, with the options given: it serves the chosen
archive read-only on http://127.0.0.1:8471/ (every logger, its chart, statistics, excursions and
audit trail, its samples as CSV and its report as PDF), until it is stopped. `qm471-serve --help`
shows its options: --listen, --port, --tls-cert, --tls-key, --passwords, --add-user.)text");
    // Everything after `serve` is the server's.
    command->prefix_command();
    command->callback(
        [&chosen, command] { chosen = [arguments = command->remaining()] { return RunServe(arguments); }; });
}
