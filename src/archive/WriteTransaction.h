// SPDX-License-Identifier: MIT
// A transaction that writes: taken only once every other writer of the archive has finished, so
// that what it reads stays true until it commits. Rolled back unless committed.
#pragma once

#include "archive/Archive.h"

class WriteTransaction {
public:
    // Waits for the other writers (SQLite: up to its busy timeout); throws ArchiveFailure.
    explicit WriteTransaction(const Archive &archive);
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;
    ~WriteTransaction();

    void Commit();

private:
    QSqlDatabase m_database;
    bool m_open = false;
};
