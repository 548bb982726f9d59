// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "archive/ArchiveChoice.h"
#include "archive/AuditEvents.h"
#include "archive/ChosenArchive.h"
#include "archive/Provenance.h"
#include "cli/AuditRecord.h"
#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/EraseWarning.h"
#include "cli/ExitCode.h"
#include "cli/Interrupt.h"
#include "cli/Output.h"
#include "datafile/RawRecord.h"
#include "device/LoggerErase.h"
#include "device/OpenLogger.h"
#include "platform/Clock.h"

namespace {

constexpr std::chrono::milliseconds kPollPeriod{50};

// Asked on the terminal, after `warning` when there is one; only "y" or "yes" erases.
bool UserAgrees(const std::optional<QString> &warning) {
    if (warning) PrintErr(*warning + QLatin1Char('\n'));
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

// The line the question adds about records the archive lacks; nothing when archiving is off, as the
// user then keeps no archive to compare with.
std::optional<QString> ArchiveWarning(std::optional<uint32_t> recordBytes, const LoggerClockReading &clock,
                                      const LoggerConfigRecord &config) {
    const StoredArchiveChoice stored = ReadArchiveChoice(ProgramFolder());
    if (stored.choice && !stored.choice->archiving) return std::nullopt;
    return EraseWarning(ArchivedUntilFor(ProgramFolder(), config), recordBytes, clock, CurrentTime(),
                        config.intervalSeconds);
}

// How many bytes of records the logger holds; nothing when it does not say.
std::optional<uint32_t> RecordBytesHeld(Device &device) {
    uint32_t recordBytes = 0;
    const OpenLogger open(device);
    if (!open.IsOpen() || device.LoggerGetRecordSize(&recordBytes) == 0) return std::nullopt;
    return recordBytes;
}

int RunErase(bool yes) {
    if (!yes && isatty(STDIN_FILENO) != 1)
        return UsageFailure("erase", "erase asks first, and there is no terminal to ask on; --yes erases without asking");
    CliLogger logger;
    if (const int refused = logger.Claim()) return refused;
    Device &device = logger.device();
    // Read first: the question compares the logger with the archive, and the audit trail names it.
    LoggerConfigRecord config{};
    if (const int failed = logger.ReadConfig(config)) return failed;
    const LoggerClockReading clock{config.clock, CurrentTime()};
    // What it holds goes into the question and, once erased, into the audit trail.
    const std::optional<uint32_t> recordBytes = RecordBytesHeld(device);
    // A declined question is not success: a script that asked for an erase learns it did not happen.
    if (!yes && !UserAgrees(ArchiveWarning(recordBytes, clock, config))) return Fail(kExitFailed, "nothing erased");
    switch (StartErase(device)) {
    case EraseStart::OpenFailed: return logger.CallFailed(kExitFailed, "the logger could not be opened");
    case EraseStart::Refused: return logger.CallFailed(kExitFailed, "the logger refused to start erasing");
    case EraseStart::Started: break;
    }
    CatchInterrupt();
    const std::optional<char> reply = WaitForErase(device);
    if (!reply) return Fail(kExitInterrupted, "interrupted while the logger erases; it may finish on its own");
    if (*reply != kEraseDone) return Fail(kExitFailed, "the logger failed to erase its records");
    std::printf("erased\n");
    std::fflush(stdout);
    logger.Release();
    std::optional<uint32_t> records;
    if (recordBytes) records = *recordBytes / static_cast<uint32_t>(kRawRecordSize);
    RecordInAuditTrail(
        [&config, records](const Archive &archive) { return RecordErase(archive, config, records, CurrentProvenance()); });
    return kExitSuccess;
}

}  // namespace

void DefineEraseCommand(CLI::App &program, CommandRun &chosen) {
    CLI::App *command = program.add_subcommand("erase", "erase the logger's memory (asks first)");
    command->footer(R"(Erases every record in the logger's memory. Asks first on a terminal, where the default answer is
no and a no ends with status 1, nothing erased; without a terminal it refuses unless --yes is given.
The question says so when the logger holds records newer than the last one archived for it, or
when the archive cannot be read. Unless archiving is off, the erase is added to the archive's audit
trail; when that fails, one line says why and the erase stays done.)");
    const auto yes = std::make_shared<bool>(false);
    command->add_flag("--yes", *yes, "erase without asking");
    RunWhenChosen(command, chosen, CommandRun([yes] { return RunErase(*yes); }));
}
