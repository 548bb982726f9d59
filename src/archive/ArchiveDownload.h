// SPDX-License-Identifier: MIT
// Archiving one data file: its bytes exactly, their SHA-256, who, where and when, the configuration
// read at its download, its samples in the logger's history and a row in the audit trail, all in
// one transaction.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "archive/Archive.h"
#include "archive/Provenance.h"
#include "device/LoggerConfig.h"

enum class DownloadKind {
    kDownload,  // just downloaded from the logger
    kImport,    // a data file written earlier, added by hand
};

struct DownloadToArchive {
    DownloadKind kind = DownloadKind::kDownload;
    std::span<const uint8_t> fileBytes;               // the data file exactly as written
    QString fileName;                                 // where it was written, or imported from
    std::optional<LoggerConfigRecord> configuration;  // read at the download; none for an import
    Provenance provenance;
};

struct ArchivedDownload {
    QString problem;               // empty when archived; otherwise why nothing was, one line
    bool alreadyArchived = false;  // an import of a file the archive holds: nothing added
    int64_t downloadId = 0;        // the new download, or the one already holding those bytes
    int64_t loggerId = 0;
    std::size_t samples = 0;    // in the file
    std::size_t added = 0;      // not archived before
    std::size_t differing = 0;  // at a time the logger has an archived sample of other values: kept beside it
    QString chainHead;          // the audit trail's head afterwards, "ROW:HASH"
};

// A sample the logger's history already holds with the same values is stored once; one whose values
// differ is kept beside it as another variant, never in its place. Any failure rolls the whole
// transaction back. A file the data-file reader finds any problem in is refused, so the archive only
// holds what it can check against its files.
ArchivedDownload ArchiveDownload(const Archive &archive, const DownloadToArchive &download);
