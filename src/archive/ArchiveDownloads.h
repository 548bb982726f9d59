// SPDX-License-Identifier: MIT
// The downloads an archive holds, and a download's data file given back byte for byte.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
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
};

struct DownloadList {
    QString problem;  // empty when read
    std::vector<DownloadSummary> downloads;
};

// The downloads in a logger's history (those of loggers linked into it too), by id.
DownloadList DownloadsOf(const Archive &archive, int64_t loggerId);

struct DownloadFile {
    QString problem;  // empty when read
    QByteArray bytes;
};

// The data file exactly as it was archived.
DownloadFile ArchivedFile(const Archive &archive, int64_t downloadId);
