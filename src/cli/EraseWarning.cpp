// SPDX-License-Identifier: MIT
#include "cli/EraseWarning.h"

#include "datafile/IsoTime.h"

// Turns the coverage CoverageOf works out for the logger into the sentence printed before the
// erase question. Unreadable, unknown and newer each return their own text; kCovered alone falls
// through to the empty result, so the question is asked without a warning.
std::optional<QString> EraseWarning(const ArchivedUntil &archived, std::optional<uint32_t> recordBytes,
                                    const LoggerClockReading &clock, int64_t now, uint32_t interval) {
    switch (CoverageOf(archived, clock, now, interval, recordBytes)) {
        case ArchiveCoverage::kUnreadable:
            return QStringLiteral(
                       "The archive could not be read (%1): whether these records are archived is not known.")
                .arg(archived.problem);
        case ArchiveCoverage::kLoggerUnknown:
            return QStringLiteral("None of the logger's records are in the archive.");
        case ArchiveCoverage::kNewerSamples:
            // Dereferencing lastSample relies on CoverageOf answering kNewerSamples only when the
            // archive has a last sample.
            return QStringLiteral(
                       "The logger holds records newer than the archive's last one (%1): they are not archived.")
                .arg(QString::fromStdString(IsoTime(*archived.lastSample, false)));
        case ArchiveCoverage::kCovered:
            break;
    }
    return std::nullopt;
}
