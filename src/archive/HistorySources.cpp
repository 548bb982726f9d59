// SPDX-License-Identifier: MIT
#include "archive/HistorySources.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <span>

#include "archive/SqlStatements.h"

// Loads the segment headers of a logger's downloads, and of loggers merged into it, then finds the
// segment behind a given sample. Find does a binary search within the download's list and
// remembers its answer, so neighbouring samples skip the search. The map is filled once and never
// changed, which keeps the header pointers it hands out valid as long as the object lives.
std::map<int64_t, std::vector<HistorySources::Segment>> HistorySources::ReadSegments(const QSqlDatabase &database,
                                                                                     int64_t loggerId) {
    // The order by first_sample is what Find's binary search relies on.
    QSqlQuery rows =
        RunSql(database,
               QStringLiteral("SELECT g.download_id, g.first_sample, g.header FROM segments g "
                              "JOIN downloads d ON d.id = g.download_id "
                              "JOIN loggers l ON l.id = d.logger_id "
                              "WHERE l.id = ? OR l.merged_into = ? ORDER BY g.download_id, g.first_sample"),
               {static_cast<qlonglong>(loggerId), static_cast<qlonglong>(loggerId)});
    std::map<int64_t, std::vector<Segment>> segments;
    while (rows.next()) {
        const QByteArray header = rows.value(2).toByteArray();
        // The fixed-size span below takes the length on trust, so any other size is refused first.
        if (header.size() != static_cast<qsizetype>(kSegmentHeaderSize))
            throw ArchiveFailure{
                QStringLiteral("a segment header of download %1 is damaged").arg(rows.value(0).toLongLong())};
        segments[rows.value(0).toLongLong()].push_back(
            {rows.value(1).toLongLong(),
             ReadSegmentHeader(std::span<const uint8_t, kSegmentHeaderSize>(
                 reinterpret_cast<const uint8_t *>(header.constData()), kSegmentHeaderSize))});
    }
    return segments;
}

HistorySources::HistorySources(const QSqlDatabase &database, int64_t loggerId)
    : m_segments(ReadSegments(database, loggerId)) {}

HistorySources::Found HistorySources::Find(int64_t downloadId, int64_t sourceIndex) {
    // The header is null until a first search succeeds, which keeps the initial values from
    // matching.
    if (m_last.header && downloadId == m_lastDownload && sourceIndex >= m_last.first && sourceIndex < m_last.end)
        return m_last;
    const auto download = m_segments.find(downloadId);
    if (download != m_segments.end()) {
        const std::vector<Segment> &list = download->second;
        // With segments starting at 0, 100 and 250, index 120 stops at 250, and the one before it,
        // from 100, holds the sample.
        const auto after = std::upper_bound(list.begin(), list.end(), sourceIndex,
                                            [](int64_t index, const Segment &s) { return index < s.firstSample; });
        if (after != list.begin()) {
            const Segment &segment = *std::prev(after);
            // The last segment has no follower to mark its end, so its own count does: from 250
            // with 40 samples it ends at 290, and index 290 throws.
            const int64_t end =
                after == list.end() ? segment.firstSample + segment.header.sampleCount : after->firstSample;
            if (sourceIndex < end) {
                m_last = {&segment.header, segment.firstSample, end};
                m_lastDownload = downloadId;
                return m_last;
            }
        }
    }
    throw ArchiveFailure{QStringLiteral("a sample names sample %1 of download %2, which the archive does not hold")
                             .arg(sourceIndex)
                             .arg(downloadId)};
}
