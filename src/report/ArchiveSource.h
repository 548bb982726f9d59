// SPDX-License-Identifier: MIT
// A logger's history read from the archive for the chart program, with what a report prints about
// where it came from instead of a file's path and hash: the archive, the logger, the period and the
// audit trail's head, so that paper can be checked against the trail later.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "archive/ArchiveDownloads.h"
#include "archive/ArchiveHistory.h"
#include "archive/HistoryOverview.h"
#include "archive/ArchiveLoggers.h"
#include "datafile/DataFileReader.h"

struct ArchiveOrigin {
    QString location;  // the archive as the user writes it, without a password
    QString logger;    // its model code and description
    int64_t loggerId = 0;
    int64_t from = 0;  // the period asked for (or the history's ends), seconds since 1970 UTC
    int64_t to = 0;
    QString chainHead;  // the audit trail's head when the history was read
    std::vector<DownloadSummary> downloads;  // the files the history is made of, by id
    std::optional<int32_t> alarmHeld;        // the alarm switch as the newest download read it
};

// "QM471 Fridge 2"
QString LoggerText(const ArchivedLogger &logger);
// "QM471 Fridge 2 from the archive"
QString ArchiveSourceName(const ArchiveOrigin &origin);

struct ArchiveRead {
    QString problem;  // a sentence for the user; empty when read
    std::shared_ptr<const DataFileContent> content;
    ArchiveOrigin origin;
};

// A read in the background ends early, failed, once `stop` is set.
ArchiveRead ReadFromArchive(const Archive &archive, const ArchivedLogger &logger, const HistoryPeriod &period,
                            const std::atomic<bool> *stop = nullptr);

// A logger's whole history as the window first shows it: drawn from its overview, which keeps the
// archive, while its samples are read in the background from `location` (ReadFromArchive). The
// origin lacks the downloads until then.
struct ArchiveOverviewRead {
    QString problem;  // a sentence for the user; empty when read
    std::shared_ptr<const HistoryOverview> overview;
    ArchiveOrigin origin;
    ArchiveLocation location;
    ArchivedLogger logger;
};

// Whether `period` takes in the whole of the logger's history as it was listed, as the archive
// dialog's period does until it is changed.
bool CoversWholeHistory(const ArchivedLogger &logger, const HistoryPeriod &period);

ArchiveOverviewRead ReadOverviewFromArchive(std::unique_ptr<Archive> archive, const ArchivedLogger &logger);
