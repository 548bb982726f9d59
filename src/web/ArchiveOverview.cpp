// SPDX-License-Identifier: MIT
#include "web/ArchiveOverview.h"

#include <algorithm>
#include <set>

#include "archive/ArchiveDownloads.h"
#include "archive/ArchiveHistory.h"
#include "archive/AuditListing.h"
#include "archive/LoggerIdentity.h"
#include "datafile/Excursions.h"
#include "report/ReportTexts.h"

namespace {

// A pending file is matched by the model code and description in its configuration, not by a
// logger id. A file without a configuration counts for no logger, and loggers sharing both values
// each count the same file.
std::size_t PendingOf(const ArchivedLogger &logger, const PendingList &pending) {
    return static_cast<std::size_t>(
        std::count_if(pending.files.begin(), pending.files.end(), [&](const PendingFile &file) {
            if (!file.configuration) return false;
            const LoggerIdentity identity = IdentityOfConfiguration(*file.configuration);
            return identity.modelCode == logger.modelCode && identity.description == logger.description;
        }));
}

}  // namespace

// Stops at the first archive read that fails and returns what was gathered so far, so a caller
// must look at `problem` before trusting the rest. A problem with the pending queue is only passed
// on and does not stop the reading.
ArchiveOverview ReadOverview(const Archive &archive, const PendingList &pending, int64_t now) {
    ArchiveOverview overview;
    overview.location = ArchiveLocationText(archive.Location());
    overview.pendingProblem = pending.problem;
    const LoggerList list = ArchivedLoggers(archive);
    if (!list.problem.isEmpty()) {
        overview.problem = list.problem;
        return overview;
    }
    for (const ArchivedLogger &logger : list.loggers) {
        LoggerOverview row;
        row.logger = logger;
        row.pendingFiles = PendingOf(logger, pending);
        // A linked logger's downloads and samples are part of the history it was linked into.
        if (!logger.linkedInto) {
            // For a linked logger this block is skipped: its row keeps no last download and 0
            // excursions, but still has its pending count.
            const DownloadList downloads = DownloadsOf(archive, logger.id);
            if (!downloads.problem.isEmpty()) {
                overview.problem = downloads.problem;
                return overview;
            }
            // Takes the maximum, so the order of the list does not matter: times 500, 900, 700
            // give 500, 900, 900. Without downloads the value stays empty.
            for (const DownloadSummary &download : downloads.downloads)
                row.lastDownload =
                    std::max(row.lastDownload.value_or(download.provenance.time), download.provenance.time);
            // With `now` at 10000000 the period starts at 7408000.
            const LoggerHistory recent = ReadHistory(archive, logger.id, {now - kRecentSeconds, now});
            if (!recent.problem.isEmpty()) {
                overview.problem = recent.problem;
                return overview;
            }
            row.recentExcursions = FindExcursions(recent.content).size();
        }
        overview.loggers.push_back(std::move(row));
    }
    const AuditListing audit = ListAuditTrail(archive);
    if (!audit.problem.isEmpty()) {
        overview.problem = audit.problem;
        return overview;
    }
    // Each match replaces the one before, so the row listed last wins; this is the newest only
    // while the listing runs from oldest to newest.
    for (const AuditEntry &entry : audit.rows) {
        if (entry.action == u"verify") overview.lastVerify = entry;
        if (entry.action == u"seal") overview.lastSeal = entry;
    }
    overview.head = audit.chainHead;
    return overview;
}

LoggerDetail ReadLoggerDetail(const Archive &archive, int64_t loggerId, const HistoryPeriod &period) {
    LoggerDetail detail;
    const LoggerList list = ArchivedLoggers(archive);
    if (!list.problem.isEmpty()) {
        detail.problem = list.problem;
        return detail;
    }
    const auto found = std::find_if(list.loggers.begin(), list.loggers.end(),
                                    [loggerId](const ArchivedLogger &logger) { return logger.id == loggerId; });
    // An unknown id leaves `found` false with `problem` empty, which tells it apart from a failed
    // read.
    if (found == list.loggers.end()) return detail;
    detail.found = true;
    detail.logger = *found;
    // A failure here stays in `history.problem` and does not end the function; audit rows and
    // reviews are still read.
    detail.history = ReadFromArchive(archive, *found, period);
    // A period without samples is a page that says so, not a failure.
    if (!detail.history.content &&
        detail.history.problem == Text(ReportText::kNoSamplesInPeriod).arg(LoggerText(*found)))
        detail.history.problem.clear();
    // Only direct links are followed: with 5 linked into 3 and 8 into 5, the ids for 3 are 3 and
    // 5.
    std::set<int64_t> ids{loggerId};
    for (const ArchivedLogger &logger : list.loggers)
        if (logger.linkedInto == loggerId) ids.insert(logger.id);
    const AuditListing audit = ListAuditTrail(archive);
    if (!audit.problem.isEmpty()) {
        detail.problem = audit.problem;
        return detail;
    }
    for (const AuditEntry &entry : audit.rows)
        if (entry.loggerId && ids.count(*entry.loggerId)) detail.audit.push_back(entry);
    detail.reviews = ReviewsOfLogger(archive, loggerId);
    if (!detail.reviews.problem.isEmpty()) detail.problem = detail.reviews.problem;
    return detail;
}
