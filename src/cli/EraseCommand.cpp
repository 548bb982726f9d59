// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/Interrupt.h"

namespace {

// The window moves its bar by this much for each "still erasing" reply.
constexpr int kPercentPerPoll = 100 / 14;
constexpr std::chrono::milliseconds kPollPeriod{50};

// Asked on the terminal; only "y" or "yes" erases.
bool UserAgrees() {
    std::fputs("Erase every record on the logger? Records not downloaded are lost. [y/N] ", stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "YES" || answer == "Yes";
}

}  // namespace

int RunErase(const ParsedCommand &command) {
    if (!command.Has("--yes")) {
        if (isatty(STDIN_FILENO) != 1)
            return UsageFailure("erase", "erase asks first, and there is no terminal to ask on; --yes erases without asking");
        if (!UserAgrees()) {
            std::fputs("nothing erased\n", stderr);
            return kExitSuccess;
        }
    }
    CliLogger logger;
    if (const int refused = logger.Claim()) return refused;
    Device &device = logger.device();
    if (device.LoggerOpen() == -1) return Fail(kExitFailed, "the logger could not be opened");
    if (device.LoggerStartErase() == 0) {
        device.LoggerClose();
        return Fail(kExitFailed, "the logger refused to start erasing");
    }
    CatchInterrupt();
    const bool terminal = isatty(STDERR_FILENO) == 1;
    int percent = 0;
    for (;;) {
        const char reply = device.LoggerEraseStatus();
        if (reply == '1') {
            percent = std::min(100, percent + kPercentPerPoll);
            if (terminal) std::fprintf(stderr, "\rerasing... %3d%%", percent);
            if (Interrupted()) {
                device.LoggerClose();
                if (terminal) std::fputc('\n', stderr);
                return Fail(kExitInterrupted, "interrupted while the logger erases; it may finish on its own");
            }
            std::this_thread::sleep_for(kPollPeriod);
            continue;
        }
        device.LoggerClose();
        if (terminal) std::fputs(reply == '3' ? "\rerasing... 100%\n" : "\n", stderr);
        if (reply != '3') return Fail(kExitFailed, "the logger failed to erase its records");
        std::printf("erased\n");
        return kExitSuccess;
    }
}
