// SPDX-License-Identifier: MIT
#include "archive/ArchiveHistory.h"

#include <limits>

#include "archive/AuditTrail.h"
#include "archive/HistoryBlocks.h"
#include "archive/HistorySegments.h"
#include "archive/HistorySources.h"
#include "archive/ReadSnapshot.h"
#include "archive/SqlStatements.h"

namespace {

// Tells `expect` how many samples there may be, then gives each sample of the history over the
// period to `visit`, until it returns false.
template <typename Expect, typename Visit>
void Walk(const Archive &archive, int64_t loggerId, const HistoryPeriod &period, Expect &&expect, Visit &&visit) {
    HistorySources sources(archive.Database(), loggerId);
    HistoryBlockCursor rows(archive.Database(), loggerId, period.from.value_or(std::numeric_limits<int64_t>::min()),
                            period.to.value_or(std::numeric_limits<int64_t>::max()));
    expect(rows);
    while (const HistoryRow *row = rows.Next())
        if (!visit(HistorySample{row->time, row->values, &sources.Header(row->downloadId, row->sourceIndex)})) return;
}

}  // namespace

DataFileContent ReadHistoryHeld(const Archive &archive, int64_t loggerId, const HistoryPeriod &period,
                                const std::atomic<bool> *stop) {
    HistoryBuilder history;
    bool stopped = false;
    Walk(
        archive, loggerId, period, [&history](const HistoryBlockCursor &rows) { history.Reserve(rows.RowsAtMost()); },
        [&](const HistorySample &sample) {
            history.Add(sample);
            stopped = stop && stop->load(std::memory_order_relaxed);
            return !stopped;
        });
    if (stopped) throw ArchiveFailure{QStringLiteral("reading stopped")};
    return history.Finish();
}

LoggerHistory ReadHistory(const Archive &archive, int64_t loggerId, const HistoryPeriod &period,
                          const std::atomic<bool> *stop) {
    try {
        // One view of the archive: an archiving in between could add samples from a download whose
        // segments were not read, or move the chain head past what the samples show.
        const ReadSnapshot snapshot(archive);
        DataFileContent content = ReadHistoryHeld(archive, loggerId, period, stop);
        return {{}, std::move(content), AuditChainHead(archive.Database()).Text()};
    } catch (const ArchiveFailure &failure) {
        return {failure.reason, {}, {}};
    }
}

QString VisitHistory(const Archive &archive, int64_t loggerId, const HistoryPeriod &period,
                     const std::function<bool(const HistorySample &)> &visit) {
    try {
        const ReadSnapshot snapshot(archive);
        Walk(archive, loggerId, period, [](const HistoryBlockCursor &) {}, visit);
        return {};
    } catch (const ArchiveFailure &failure) {
        return failure.reason;
    }
}
