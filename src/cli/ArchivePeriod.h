// SPDX-License-Identifier: MIT
// The period --from and --to give, already checked while the command line was read.
#pragma once

#include <optional>
#include <string>

#include "archive/ArchiveHistory.h"
#include "cli/ArchiveCommands.h"

// The period, or nothing when --from comes after --to: then the usage error of `command` is printed
// and `status` holds its exit status.
std::optional<HistoryPeriod> PeriodOf(const PeriodOptions &options, const std::string &command, int &status);
