// SPDX-License-Identifier: MIT
// What the pages show, read from the archive through its reading functions: every logger with its
// last download, its period and its recent excursions, the files this computer has not archived
// yet, the archive's last verify and seal; and one logger's history over a period.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "archive/Archive.h"
#include "archive/ArchiveLoggers.h"
#include "archive/AuditTrail.h"
#include "archive/PendingArchive.h"
#include "archive/ReviewTrail.h"
#include "report/ArchiveSource.h"

// The excursions counted on the list page: those of the last 30 days.
constexpr int64_t kRecentSeconds = 30 * 86400;

struct LoggerOverview {
    ArchivedLogger logger;
    std::optional<int64_t> lastDownload;  // when the newest of its downloads was made
    std::size_t recentExcursions = 0;
    std::size_t pendingFiles = 0;  // in this computer's queue of files not archived
};

struct ArchiveOverview {
    QString problem;   // the archive could not be read: why
    QString location;  // as the user writes it, without a password
    std::vector<LoggerOverview> loggers;
    std::optional<AuditEntry> lastVerify;
    std::optional<AuditEntry> lastSeal;
    AuditHead head;
    QString pendingProblem;  // the queue could not be read: why (the counts are then 0)
};

ArchiveOverview ReadOverview(const Archive &archive, const PendingList &pending, int64_t now);

struct LoggerDetail {
    QString problem;  // the archive could not be read: why
    bool found = false;
    ArchivedLogger logger;
    ArchiveRead history;            // its content is empty when the period holds no sample
    std::vector<AuditEntry> audit;  // the rows about this logger and those linked into it
    LoggerReviews reviews;          // every comment and signature on its history and files
};

LoggerDetail ReadLoggerDetail(const Archive &archive, int64_t loggerId, const HistoryPeriod &period);
