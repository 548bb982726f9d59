// SPDX-License-Identifier: MIT
#include "download/ArchiveCoverage.h"

#include <algorithm>

#include "datafile/IsoTime.h"
#include "platform/StringTable.h"

// Words the warning an erase question needs, by handing the archive's last sample, the later of
// two clocks and the logger's interval to CoverageOf. Each outcome but kCovered has its own
// sentence.
QString ArchiveCoverageSentence(const ArchivedUntil &archived, const LoggerConfigRecord &config, int64_t now) {
    // With a clock last read at 1000 and a `now` of 5000, 5000 counts.
    switch (CoverageOf(archived, std::max<int64_t>(config.clock, now), config.intervalSeconds)) {
        case ArchiveCoverage::kUnreadable:
            return Text(TextId::kEraseArchiveUnreadable).arg(archived.problem);
        case ArchiveCoverage::kLoggerUnknown:
            return Text(TextId::kEraseLoggerNotArchived);
        case ArchiveCoverage::kNewerSamples:
            // Relies on kNewerSamples coming only with a last sample present.
            return Text(TextId::kEraseSamplesNotArchived)
                .arg(QString::fromStdString(IsoTime(*archived.lastSample, false)));
        case ArchiveCoverage::kCovered:
            break;
    }
    return {};
}
