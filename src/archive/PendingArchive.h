// SPDX-License-Identifier: MIT
// The data files written but not archived: a download whose archiving failed, or made while
// archiving was off. Each is kept in a small queue beside the archive choice (the file
// UserFilePath(UserFile::PendingArchive) places), with its SHA-256, so that the next download, the
// next start of a window or `archive import --pending` archives it, and a file deleted or changed
// since is said to be so instead of being archived with other bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/Archive.h"
#include "archive/ArchiveDownload.h"
#include "device/LoggerConfig.h"

struct PendingFile {
    std::string path;  // the file's path, as bytes
    QString sha256;    // of the bytes written
    QString reason;    // why it was not archived
    int64_t time = 0;  // when it was written
    std::optional<LoggerConfigRecord> configuration;  // read at its download
};

struct PendingList {
    std::vector<PendingFile> files;
    QString problem;  // the queue could not be read: why, naming it
};

// `programFolder` ends with "/", as UserFilePath wants it.
PendingList ReadPendingFiles(const std::string &programFolder);

// Adds a file (replacing an entry for the same path), or takes one off the queue; empty, or why it
// could not, naming the queue.
QString AddPendingFile(const std::string &programFolder, const PendingFile &file);
QString RemovePendingFile(const std::string &programFolder, const std::string &path);

struct PendingRetry {
    PendingFile file;
    enum class Outcome {
        kArchived,      // `archived` says what was added; the entry is gone from the queue
        kNotArchived,   // the archive refused: `problem` says why; the entry stays
        kMissing,       // the file is gone; the entry stays, for someone to see
        kChanged,       // the file holds other bytes now; never archived with them; the entry stays
    } outcome = Outcome::kNotArchived;
    QString problem;
    ArchivedDownload archived;
};

// Archives every queued file that still holds the bytes it was written with, each as the download
// it was, and takes it off the queue. Files are read while the queue is locked, so that two
// programs retrying at once archive each once.
std::vector<PendingRetry> RetryPendingFiles(const std::string &programFolder, const Archive &archive);
