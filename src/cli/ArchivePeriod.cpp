// SPDX-License-Identifier: MIT
#include "cli/ArchivePeriod.h"

#include "cli/Commands.h"
#include "cli/TimeInput.h"

// A bound that is not given stays unset, which leaves that side of the period open. `status` is
// written only when the period is refused, so callers must not read it otherwise.
std::optional<HistoryPeriod> PeriodOf(const PeriodOptions &options, const std::string &command, int &status) {
    HistoryPeriod period;
    if (!options.from.empty()) period.from = ParseTimeInput(QString::fromStdString(options.from), DayEnd::kStart);
    if (!options.to.empty()) period.to = ParseTimeInput(QString::fromStdString(options.to), DayEnd::kEnd);
    // Equal bounds pass, and one bound alone has nothing to be compared with.
    if (period.from && period.to && *period.from > *period.to) {
        status = UsageFailure(command, "--from " + options.from + " comes after --to " + options.to);
        return std::nullopt;
    }
    return period;
}
