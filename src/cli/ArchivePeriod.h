// SPDX-License-Identifier: MIT
// The period --from and --to give, already checked while the command line was read.
#pragma once

#include "archive/ArchiveHistory.h"
#include "cli/ArchiveCommands.h"

HistoryPeriod PeriodOf(const PeriodOptions &options);
