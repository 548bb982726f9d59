// SPDX-License-Identifier: MIT
#include "archive/ReadSnapshot.h"

#include "archive/SqlStatements.h"

ReadSnapshot::ReadSnapshot(const Archive &archive) : m_database(archive.Database()) {
    // SQLite holds its read lock from the first statement to the end; PostgreSQL needs to be told to
    // keep one view for the whole transaction.
    RunSql(m_database, archive.Engine() == ArchiveEngine::kSqlite
                           ? QStringLiteral("BEGIN")
                           : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
}

ReadSnapshot::~ReadSnapshot() { QSqlQuery(m_database).exec(QStringLiteral("ROLLBACK")); }
