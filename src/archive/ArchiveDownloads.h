// SPDX-License-Identifier: MIT
// The downloads an archive holds, and a download's data file given back byte for byte.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "archive/Archive.h"
#include "archive/Provenance.h"

struct DownloadSummary {
    int64_t id = 0;
    int64_t loggerId = 0;  // as archived, before any link
    QString kind;          // "download" or "import"
    Provenance provenance;
    QString fileName;
    QString sha256;
    int64_t bytes = 0;      // the file's size
    int64_t samples = 0;    // in the file, as its audit row says
    int64_t added = 0;      // new to the history when it was archived
    int64_t differing = 0;  // kept beside a sample of other values
    std::optional<int32_t> alarmState;  // the logger's alarm switch as read at the download (0 on, 1 off)
};

struct DownloadList {
    QString problem;  // empty when read
    std::vector<DownloadSummary> downloads;
};

// The downloads in a logger's history (those of loggers linked into it too), by id.
DownloadList DownloadsOf(const Archive &archive, int64_t loggerId);

struct DownloadFile {
    QString problem;  // empty when read
    bool missing = false;  // the problem is that there is no such download
    QByteArray bytes;
};

// The data file exactly as it was archived; with `history`, only a download in that logger's
// history (a logger linked into it included) is found.
DownloadFile ArchivedFile(const Archive &archive, int64_t downloadId, std::optional<int64_t> history = std::nullopt);
