// SPDX-License-Identifier: MIT
#include "archive/ArchiveHistory.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "archive/AuditTrail.h"
#include "archive/HistoryBlocks.h"
#include "archive/HistorySegments.h"
#include "archive/ReadSnapshot.h"
#include "archive/SqlStatements.h"

namespace {

struct SourceSegment {
    int64_t firstSample = 0;
    SegmentHeader header;
};

// The segment headers of every download whose samples this logger's history holds, by download,
// in file order.
std::map<int64_t, std::vector<SourceSegment>> SourceSegments(const QSqlDatabase &database, int64_t loggerId) {
    QSqlQuery rows =
        RunSql(database,
               QStringLiteral("SELECT g.download_id, g.first_sample, g.header FROM segments g "
                              "JOIN downloads d ON d.id = g.download_id "
                              "JOIN loggers l ON l.id = d.logger_id "
                              "WHERE l.id = ? OR l.merged_into = ? ORDER BY g.download_id, g.first_sample"),
               {static_cast<qlonglong>(loggerId), static_cast<qlonglong>(loggerId)});
    std::map<int64_t, std::vector<SourceSegment>> segments;
    while (rows.next()) {
        const QByteArray header = rows.value(2).toByteArray();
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

// Finds each sample's source segment; a history's samples mostly come one segment after another,
// so the last one found is tried first.
class SourceFinder {
public:
    explicit SourceFinder(std::map<int64_t, std::vector<SourceSegment>> segments) : m_segments(std::move(segments)) {}

    const SegmentHeader &Header(int64_t downloadId, int64_t sourceIndex) {
        if (m_last && downloadId == m_lastDownload && sourceIndex >= m_lastFirst && sourceIndex < m_lastEnd)
            return *m_last;
        const auto download = m_segments.find(downloadId);
        if (download != m_segments.end()) {
            const std::vector<SourceSegment> &list = download->second;
            const auto after =
                std::upper_bound(list.begin(), list.end(), sourceIndex,
                                 [](int64_t index, const SourceSegment &s) { return index < s.firstSample; });
            if (after != list.begin()) {
                m_last = &std::prev(after)->header;
                m_lastDownload = downloadId;
                m_lastFirst = std::prev(after)->firstSample;
                m_lastEnd = after == list.end() ? std::numeric_limits<int64_t>::max() : after->firstSample;
                return *m_last;
            }
        }
        throw ArchiveFailure{QStringLiteral("a sample names sample %1 of download %2, which the archive does not hold")
                                 .arg(sourceIndex)
                                 .arg(downloadId)};
    }

private:
    const std::map<int64_t, std::vector<SourceSegment>> m_segments;
    const SegmentHeader *m_last = nullptr;
    int64_t m_lastDownload = 0;
    int64_t m_lastFirst = 0;
    int64_t m_lastEnd = 0;
};

}  // namespace

DataFileContent ReadHistoryHeld(const Archive &archive, int64_t loggerId, const HistoryPeriod &period) {
    SourceFinder sources(SourceSegments(archive.Database(), loggerId));
    HistoryBuilder history;
    HistoryBlockCursor rows(archive.Database(), loggerId, period.from.value_or(std::numeric_limits<int64_t>::min()),
                            period.to.value_or(std::numeric_limits<int64_t>::max()));
    history.Reserve(rows.RowsAtMost());
    while (const HistoryRow *row = rows.Next())
        history.Add({row->time, row->values, &sources.Header(row->downloadId, row->sourceIndex)});
    return history.Finish();
}

LoggerHistory ReadHistory(const Archive &archive, int64_t loggerId, const HistoryPeriod &period) {
    try {
        // One view of the archive: an archiving in between could add samples from a download whose
        // segments were not read, or move the chain head past what the samples show.
        const ReadSnapshot snapshot(archive);
        DataFileContent content = ReadHistoryHeld(archive, loggerId, period);
        return {{}, std::move(content), AuditChainHead(archive.Database()).Text()};
    } catch (const ArchiveFailure &failure) {
        return {failure.reason, {}, {}};
    }
}
