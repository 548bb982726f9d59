// SPDX-License-Identifier: MIT
#include "download/ArchiveCoverage.h"

#include <algorithm>

#include "datafile/IsoTime.h"
#include "platform/StringTable.h"

QString ArchiveCoverageSentence(const ArchivedUntil &archived, const LoggerConfigRecord &config, int64_t now) {
    if (!archived.problem.isEmpty()) return Text(TextId::kEraseArchiveUnreadable).arg(archived.problem);
    if (!archived.known || !archived.lastSample) return Text(TextId::kEraseLoggerNotArchived);
    const int64_t loggerNow = std::max<int64_t>(config.clock, now);
    const int64_t interval = std::max<uint32_t>(config.intervalSeconds, 1);
    if (loggerNow < *archived.lastSample + interval) return {};
    return Text(TextId::kEraseSamplesNotArchived).arg(QString::fromStdString(IsoTime(*archived.lastSample, false)));
}
