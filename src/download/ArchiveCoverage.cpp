// SPDX-License-Identifier: MIT
#include "download/ArchiveCoverage.h"

#include "datafile/IsoTime.h"
#include "platform/StringTable.h"

// Turns CoverageOf's verdict on archive and logger into the warning shown before an erase. An
// unreadable archive brings its problem into the text, and newer samples bring the time of the
// last archived one.
QString ArchiveCoverageSentence(const ArchivedUntil &archived, const LoggerConfigRecord &config, int64_t clockAt,
                                int64_t now) {
    // The window does not ask the logger what it holds.
    switch (CoverageOf(archived, {config.clock, clockAt}, now, config.intervalSeconds, std::nullopt)) {
        case ArchiveCoverage::kUnreadable:
            return Text(TextId::kEraseArchiveUnreadable).arg(archived.problem);
        case ArchiveCoverage::kLoggerUnknown:
            return Text(TextId::kEraseLoggerNotArchived);
        case ArchiveCoverage::kNewerSamples:
            // The dereference relies on CoverageOf giving this verdict only when a last sample
            // exists.
            return Text(TextId::kEraseSamplesNotArchived)
                .arg(QString::fromStdString(IsoTime(*archived.lastSample, false)));
        case ArchiveCoverage::kCovered:
            break;
    }
    return {};
}
