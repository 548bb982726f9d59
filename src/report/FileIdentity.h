// SPDX-License-Identifier: MIT
// What ties a printed report to the file it came from: the file's full path, its size and its
// SHA-256.
#pragma once

#include <QString>

#include "datafile/DataFileReader.h"

struct FileIdentity {
    QString path;  // absolute
    qint64 size = 0;
    QString sha256;  // 64 lowercase hex digits; empty when the file is not known to hold what is shown
};

// Reads the file at `path` again when a report is made, by the reader's own rules. Its size and
// SHA-256 are given only when its bytes still read as `shown`: a report is never tied to a file
// that was changed after it was opened.
FileIdentity IdentifyFile(const QString &path, const DataFileContent &shown);

// The command that checks the hash of the file at `path`, its name quoted for a POSIX shell.
QString Sha256Command(const QString &path);
