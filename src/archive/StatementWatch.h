// SPDX-License-Identifier: MIT
// A PostgreSQL server that stops answering (its processes stopped, its host frozen) leaves a
// statement waiting for ever: its own statement_timeout never fires, and the kernel under it still
// acknowledges what is sent. A statement watched here that runs past its connection's limit has the
// connection's socket shut, so that it fails with a reason instead of hanging the program.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <chrono>
#include <cstdint>

// Watches the statements of the connection `connectionName` (an archive's own), each for at most
// `limit`; until Unwatch, from the connection's own thread only.
void WatchConnection(const QString &connectionName, std::chrono::seconds limit);
void UnwatchConnection(const QString &connectionName);

// One statement on `database`, for as long as it lives. Nothing is watched on an SQLite connection
// or one not given to WatchConnection.
class StatementWatch {
public:
    explicit StatementWatch(const QSqlDatabase &database);
    StatementWatch(const StatementWatch &) = delete;
    StatementWatch &operator=(const StatementWatch &) = delete;
    ~StatementWatch();

    // Whether the limit passed and the connection was shut; then, why in a user's words.
    bool Expired() const;
    QString Reason() const;

private:
    uint64_t m_id = 0;  // 0: nothing watched
    std::chrono::seconds m_limit{0};
};
