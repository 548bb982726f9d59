// SPDX-License-Identifier: MIT
// A read-only transaction: every statement in it sees the archive as it was at its first one.
#pragma once

#include "archive/Archive.h"

class ReadSnapshot {
public:
    explicit ReadSnapshot(const Archive &archive);  // throws ArchiveFailure
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;
    ~ReadSnapshot();

private:
    QSqlDatabase m_database;
};
