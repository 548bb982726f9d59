// SPDX-License-Identifier: MIT
// The commands under `qm471-cli archive`, each defined once in its own file.
#pragma once

#include "cli/Commands.h"

void DefineArchiveListCommand(CLI::App &archive, CommandRun &chosen);
void DefineArchiveShowCommand(CLI::App &archive, CommandRun &chosen);
void DefineArchiveExportCommand(CLI::App &archive, CommandRun &chosen);
void DefineArchiveImportCommand(CLI::App &archive, CommandRun &chosen);
void DefineArchiveVerifyCommand(CLI::App &archive, CommandRun &chosen);
void DefineArchiveAuditCommand(CLI::App &archive, CommandRun &chosen);
void DefineArchiveUseCommand(CLI::App &archive, CommandRun &chosen);
void DefineArchiveLinkCommand(CLI::App &archive, CommandRun &chosen);
void DefineArchiveSealCommand(CLI::App &archive, CommandRun &chosen);
void DefineArchivePendingCommand(CLI::App &archive, CommandRun &chosen);
void DefineArchiveServeCommand(CLI::App &archive, CommandRun &chosen);
void DefineArchiveReviewCommand(CLI::App &archive, CommandRun &chosen);
void DefineArchiveCommentCommand(CLI::App &archive, CommandRun &chosen);
void DefineArchiveSignCommand(CLI::App &archive, CommandRun &chosen);
void DefineArchiveRevokeCommand(CLI::App &archive, CommandRun &chosen);

// What the review commands' help says of what a review is of.
extern const char *const kReviewSubjectHelp;

// A --from or --to option of `command` taking a moment as TimeInput.h reads it.
struct PeriodOptions {
    std::string from;
    std::string to;
};
void AddPeriodOptions(CLI::App &command, PeriodOptions &period);
