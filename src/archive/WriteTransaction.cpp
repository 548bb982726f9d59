// SPDX-License-Identifier: MIT
#include "archive/WriteTransaction.h"

#include "archive/SqlStatements.h"

namespace {
// Any number, the same in every program that writes the archive.
constexpr int kWriterLock = 471021;
}  // namespace

WriteTransaction::WriteTransaction(const Archive &archive) : m_database(archive.Database()) {
    if (archive.Engine() == ArchiveEngine::kSqlite) {
        // IMMEDIATE takes the file's write lock now, not at the first write after a read.
        RunSql(m_database, QStringLiteral("BEGIN IMMEDIATE"));
        m_open = true;
        return;
    }
    RunSql(m_database, QStringLiteral("BEGIN"));
    try {
        // Held until the transaction ends; each statement after it sees what the writer before committed.
        RunSql(m_database, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kWriterLock));
    } catch (const ArchiveFailure &) {
        QSqlQuery(m_database).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    m_open = true;
}

WriteTransaction::~WriteTransaction() {
    if (m_open) QSqlQuery(m_database).exec(QStringLiteral("ROLLBACK"));
}

void WriteTransaction::Commit() {
    RunSql(m_database, QStringLiteral("COMMIT"));
    m_open = false;
}
