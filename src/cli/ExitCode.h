// SPDX-License-Identifier: MIT
// The command line's exit statuses.
#pragma once

#include "commandline/ParseArguments.h"

enum ExitCode : int {
    kExitSuccess = 0,
    kExitFailed = 1,                // the logger or a file failed
    kExitUsage = kUsageExitStatus,  // the command line was wrong
    kExitNoLogger = 3,              // no logger attached
    kExitNotArchived = 4,           // the data file is written, but not archived: it waits in `archive pending`
    kExitLibraryUnusable = 5,       // the logger library cannot be used (CliLogger::Problem says why)
    kExitInterrupted = 130,
};
