// SPDX-License-Identifier: MIT
#include "archive/HistoryOutline.h"

#include <algorithm>
#include <limits>

#include "archive/HistoryBlocks.h"
#include "archive/HistorySegments.h"
#include "archive/HistorySources.h"
#include "archive/ReadSnapshot.h"
#include "archive/SqlStatements.h"
#include "datafile/IsoTime.h"

namespace {

// Works out a history's sample count and segments from run lengths and segment headers alone.
// OutlineHistory holds one snapshot while OutlineBlocks splits each run where its source segment
// ends, checks the times and passes the pieces on. Outliner cuts each piece to the period and asks
// SegmentRule whether it opens a segment or extends the last one. A failed check throws
// ArchiveFailure, which OutlineHistory turns into the outline's problem text and OutlineBlocks
// leaves to its caller.
ArchiveFailure Damaged(int64_t firstTime) {
    return {QStringLiteral("the block of its history from %1 is damaged")
                .arg(QString::fromStdString(IsoTime(firstTime, false)))};
}

// Rows one after another in one segment of one file lie at that segment's interval, so a stretch
// of them is placed, cut to the period and joined to the segments by arithmetic alone.
class Outliner {
public:
    Outliner(HistoryOutline &outline, const HistoryPeriod &period)
        : m_outline(outline),
          m_from(period.from.value_or(std::numeric_limits<int64_t>::min())),
          m_to(period.to.value_or(std::numeric_limits<int64_t>::max())) {}

    // `rows` rows from `time` on, at the interval of `source` when more than one.
    void Add(int64_t time, int64_t rows, const SegmentHeader &source) {
        const int64_t interval = source.interval;
        int64_t first = 0;
        int64_t last = rows - 1;
        if (rows > 1) {
            // Rounds up to the first row not before m_from: with time 100, interval 10 and m_from
            // 125, (25 + 9) / 10 = 3, the row at 130.
            if (m_from > time) first = (m_from - time + interval - 1) / interval;
            // Rounds down to the last row not after m_to: 125 gives 25 / 10 = 2, the row at 120.
            // An m_to before `time` needs its own case, because division truncates towards zero
            // and -5 / 10 would keep row 0.
            if (m_to < time + last * interval) last = m_to < time ? -1 : (m_to - time) / interval;
        } else if (time < m_from || time > m_to) {
            return;
        }
        // A period lying between two rows leaves nothing: from 121 to 129 gives first 3 and last
        // 2.
        if (first > last) return;
        const auto count = static_cast<uint32_t>(last - first + 1);
        if (m_rule.Add(time + first * interval, count, source))
            m_outline.segments.push_back({m_rule.Segment(), m_outline.samples});
        DataSegment &segment = m_outline.segments.back();
        // Copied back after every Add, since a continuing stretch raises the count and may supply
        // the interval a lone first sample lacked.
        segment.header.sampleCount = m_rule.Segment().sampleCount;
        segment.header.interval = m_rule.Segment().interval;
        m_outline.samples += count;
    }

private:
    HistoryOutline &m_outline;
    int64_t m_from;
    int64_t m_to;
    SegmentRule m_rule;
};

}  // namespace

void OutlineBlocks(const QSqlDatabase &database, int64_t loggerId, const HistoryPeriod &period,
                   const std::vector<HistoryBlockRuns> &blocks, HistoryOutline &outline) {
    HistorySources sources(database, loggerId);
    // One outliner serves all the blocks, so a segment can run on across a block's border.
    Outliner outliner(outline, period);
    std::optional<int64_t> lastTime;  // of the row before
    for (const HistoryBlockRuns &block : blocks) {
        bool first = true;
        for (const HistoryRun &run : block.runs) {
            // A run may cross source segments: 10 rows from index 95, with a segment ending at
            // 100, become two pieces of at most 5 rows.
            for (int64_t index = run.sourceIndex, left = run.rows; left > 0;) {
                const HistorySources::Found segment = sources.Find(run.downloadId, index);
                const SegmentHeader &header = *segment.header;
                const int64_t rows = std::min(left, segment.end - index);
                const int64_t time = int64_t{header.startTime} + (index - segment.first) * header.interval;
                // In time order, and where the block says its rows begin and end.
                if ((rows > 1 && header.interval <= 0) || (lastTime && time <= *lastTime) ||
                    (first && time != block.firstTime))
                    throw Damaged(block.firstTime);
                first = false;
                lastTime = time + (rows - 1) * header.interval;
                outliner.Add(time, rows, header);
                index += rows;
                left -= rows;
            }
        }
        // A first block without runs fails here too, as an empty lastTime equals no time.
        if (lastTime != block.lastTime) throw Damaged(block.firstTime);
    }
}

HistoryOutline OutlineHistory(const Archive &archive, int64_t loggerId, const HistoryPeriod &period) {
    HistoryOutline outline;
    try {
        const ReadSnapshot snapshot(archive);
        OutlineBlocks(archive.Database(), loggerId, period,
                      HistoryRunsBetween(archive.Database(), loggerId,
                                         period.from.value_or(std::numeric_limits<int64_t>::min()),
                                         period.to.value_or(std::numeric_limits<int64_t>::max())),
                      outline);
    } catch (const ArchiveFailure &failure) {
        // Whatever was outlined before the failure is dropped.
        return {failure.reason, 0, {}};
    }
    return outline;
}
