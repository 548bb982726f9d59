// SPDX-License-Identifier: MIT
#include "MinuteSamples.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "archive/ArchiveDownload.h"
#include "datafile/DataFile.h"
#include "datafile/LoggerSample.h"
#include "datafile/SegmentHeader.h"

// Synthesises a logger's one-minute samples as data files in memory and imports them into an
// archive piece by piece. The archiving loop asks for one slice of minutes at a time; each slice
// becomes a single segment, header first, then the encoded samples. Start time and curve both
// follow from the absolute minute, so consecutive slices join without a gap or jump.
std::vector<uint8_t> MinuteSamplesFile(uint32_t first, uint32_t count, const QString &description) {
    constexpr uint32_t kStart = 1797235200;
    std::vector<uint8_t> converted(kSegmentHeaderSize + std::size_t{count} * kSampleSize);
    SegmentHeader header;
    header.descriptionMarker = {u' ', u' '};
    // Copies at most 18 UTF-16 units; a longer description is cut.
    for (qsizetype k = 0; k < std::min<qsizetype>(description.size(), 18); ++k)
        header.description[static_cast<std::size_t>(k)] = description[k].unicode();
    header.startTime = kStart + 60 * first;
    header.interval = 60;
    header.sampleCount = count;
    header.highTemperatureLimitC = 8;
    header.lowTemperatureLimitC = 2;
    header.highHumidityLimit = 70;
    header.lowHumidityLimit = 30;
    header.temperatureUnit = 1;
    WriteSegmentHeader(std::span(converted).first<kSegmentHeaderSize>(), header);
    for (uint32_t k = 0; k < count; ++k) {
        // One turn per 1440 minutes: minute 360 gives 6.5 °C and 45 % humidity. The swings, 3.5 to
        // 6.5 and 40 to 50, stay inside the header's limits.
        const double day = (first + k) * 2 * M_PI / 1440;
        EncodeLoggerSample(
            std::span(converted).subspan(kSegmentHeaderSize + std::size_t{k} * kSampleSize).first<kSampleSize>(),
            {static_cast<float>(5 + 1.5 * std::sin(day)), static_cast<float>(45 + 5 * std::cos(day)), 0});
    }
    return DataFileBytes(converted);
}

QString ArchiveMinuteSamples(const Archive &archive, uint32_t minutes, uint32_t perDownload,
                             const QString &description) {
    // perDownload must be above zero, or first never advances. 2500 minutes by 1000 give parts of
    // 1000, 1000 and 500.
    for (uint32_t first = 0, part = 0; first < minutes; first += perDownload, ++part) {
        const std::vector<uint8_t> bytes =
            MinuteSamplesFile(first, std::min(perDownload, minutes - first), description);
        DownloadToArchive download;
        download.kind = DownloadKind::kImport;
        download.fileBytes = bytes;
        download.fileName = QStringLiteral("part-%1.dat").arg(part);
        download.provenance = CurrentProvenance();
        const ArchivedDownload archived = ArchiveDownload(archive, download);
        // Parts archived before a failure are not undone here.
        if (!archived.problem.isEmpty()) return archived.problem;
    }
    return {};
}
