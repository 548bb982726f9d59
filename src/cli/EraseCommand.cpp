// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/Interrupt.h"
#include "device/LoggerErase.h"
#include "device/OpenLogger.h"

namespace {

constexpr std::chrono::milliseconds kPollPeriod{50};

// Asked on the terminal; only "y" or "yes" erases.
bool UserAgrees() {
    std::fputs("Erase every record on the logger? Records not downloaded are lost. [y/N] ", stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "YES" || answer == "Yes";
}

// Polls the started erase until the logger stops erasing, with a percentage on a terminal, and
// closes the logger; gives the last reply, or nothing when interrupted first.
std::optional<char> WaitForErase(Device &device) {
    const LoggerCloser closer(device);
    const bool terminal = isatty(STDERR_FILENO) == 1;
    int percent = 0;
    for (;;) {
        const char reply = device.LoggerEraseStatus();
        if (reply != kEraseRunning) {
            if (terminal) std::fputs(reply == kEraseDone ? "\rerasing... 100%\n" : "\n", stderr);
            return reply;
        }
        percent = std::min(100, percent + kErasePercentPerPoll);
        if (terminal) std::fprintf(stderr, "\rerasing... %3d%%", percent);
        if (Interrupted()) {
            if (terminal) std::fputc('\n', stderr);
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollPeriod);
    }
}

int RunErase(bool yes) {
    if (!yes) {
        if (isatty(STDIN_FILENO) != 1)
            return UsageFailure("erase", "erase asks first, and there is no terminal to ask on; --yes erases without asking");
        // A declined question is not success: a script that asked for an erase learns it did not happen.
        if (!UserAgrees()) return Fail(kExitFailed, "nothing erased");
    }
    CliLogger logger;
    if (const int refused = logger.Claim()) return refused;
    Device &device = logger.device();
    switch (StartErase(device)) {
    case EraseStart::OpenFailed: return Fail(kExitFailed, "the logger could not be opened");
    case EraseStart::Refused: return Fail(kExitFailed, "the logger refused to start erasing");
    case EraseStart::Started: break;
    }
    CatchInterrupt();
    const std::optional<char> reply = WaitForErase(device);
    if (!reply) return Fail(kExitInterrupted, "interrupted while the logger erases; it may finish on its own");
    if (*reply != kEraseDone) return Fail(kExitFailed, "the logger failed to erase its records");
    std::printf("erased\n");
    return kExitSuccess;
}

}  // namespace

void DefineEraseCommand(CLI::App &program, CommandRun &chosen) {
    CLI::App *command = program.add_subcommand("erase", "erase the logger's memory (asks first)");
    command->footer(R"(Erases every record in the logger's memory. Asks first on a terminal, where the default answer is
no and a no ends with status 1, nothing erased; without a terminal it refuses unless --yes is given.)");
    const auto yes = std::make_shared<bool>(false);
    command->add_flag("--yes", *yes, "erase without asking");
    RunWhenChosen(command, chosen, CommandRun([yes] { return RunErase(*yes); }));
}
