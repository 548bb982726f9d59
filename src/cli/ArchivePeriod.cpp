// SPDX-License-Identifier: MIT
#include "cli/ArchivePeriod.h"

#include "cli/TimeInput.h"

HistoryPeriod PeriodOf(const PeriodOptions &options) {
    HistoryPeriod period;
    if (!options.from.empty()) period.from = ParseTimeInput(QString::fromStdString(options.from), DayEnd::kStart);
    if (!options.to.empty()) period.to = ParseTimeInput(QString::fromStdString(options.to), DayEnd::kEnd);
    return period;
}
