// SPDX-License-Identifier: MIT
#include "tool/ToolCommandLine.h"

#include "commandline/ParseArguments.h"
#include "tool/Commands.h"
#include "tool/UsageError.h"

namespace {

// Builds the parser, lets each command register itself, then runs the chosen one and turns its
// outcome into an exit status. Registering and parsing come before the state folder is asked for,
// so help or a parse error never needs one.
constexpr const char *kProgram = "qm471-emu";

constexpr const char *kDetails =
    R"(Each command takes the logger's lock, acts, and writes the state back. The state folder is
$QM471_EMU_STATE, else emulated-logger beside the library when that folder can be written, else
$XDG_STATE_HOME/qm471/emulated-logger.

Exit status: 0 done; 1 the state could not be read or written; 2 bad input, nothing changed.
More in `man qm471-emu`.)";

}  // namespace

int RunToolCommandLine(const std::vector<std::string> &args, const std::function<std::string()> &stateFolder,
                       std::ostream &out, std::ostream &err) {
    CLI::App tool("plays the emulated QM471 logger's part while the programs use it", kProgram);
    DefineProgram(tool, QM471_VERSION, kDetails);
    // The commands get this by reference while they register, so it must outlive the parsing.
    ToolRun chosen;
    for (const auto define : {DefineStateCommands, DefineSetCurrentCommand, DefineSetConfigCommand,
                              DefineRecordsCommand, DefineFaultCommand, DefineTraceCommand, DefineClockCommand})
        define(tool, chosen);
    const ParsedArguments parsed = ParseArguments(tool, args);
    if (parsed.answer) {
        out << parsed.answer->out;
        err << parsed.answer->err;
        return parsed.answer->exitCode;
    }
    // The folder is looked up inside the try, so a failure to find it also ends as status 1.
    try {
        chosen(stateFolder(), out);
        return 0;
    } catch (const UsageError &problem) {
        // Must stay ahead of the std::exception handler: UsageError derives from it, and bad input
        // would otherwise exit with 1.
        err << UsageErrorText(kProgram, parsed.command, problem.what());
        return kUsageExitStatus;
    } catch (const std::exception &problem) {
        err << kProgram << ": " << problem.what() << "\n";
        return 1;
    }
}
