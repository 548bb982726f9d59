// SPDX-License-Identifier: MIT
#include "cli/EraseWarning.h"

#include "datafile/IsoTime.h"

// Turns how far the archive covers the logger's records into one sentence for the erase question,
// or nothing when there is nothing to warn about.
std::optional<QString> EraseWarning(const ArchivedUntil &archived, uint32_t recordBytes, uint32_t clock,
                                    uint32_t interval) {
    const ArchiveCoverage coverage = CoverageOf(archived, clock, interval);
    if (coverage == ArchiveCoverage::kUnreadable)
        return QStringLiteral("The archive could not be read (%1): whether these records are archived is not known.")
            .arg(archived.problem);
    // Tested after the unreadable case, so a problem with the archive is told even when the byte
    // count is zero.
    if (recordBytes == 0) return std::nullopt;
    switch (coverage) {
        case ArchiveCoverage::kLoggerUnknown:
            return QStringLiteral("None of the logger's records are in the archive.");
        case ArchiveCoverage::kNewerSamples:
            return QStringLiteral(
                       "The logger holds records newer than the archive's last one (%1): they are not archived.")
                .arg(QString::fromStdString(IsoTime(*archived.lastSample, false)));
        // Already answered before the switch, so only kCovered gets here.
        case ArchiveCoverage::kUnreadable:
        case ArchiveCoverage::kCovered:
            break;
    }
    return std::nullopt;
}
