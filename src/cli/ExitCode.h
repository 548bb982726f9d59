// SPDX-License-Identifier: MIT
// The command line's exit statuses.
#pragma once

enum ExitCode : int {
    kExitSuccess = 0,
    kExitFailed = 1,       // the logger or a file failed
    kExitUsage = 2,        // the command line was wrong
    kExitNoLogger = 3,     // no logger attached
    kExitInterrupted = 130,
};
