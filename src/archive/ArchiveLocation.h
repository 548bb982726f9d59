// SPDX-License-Identifier: MIT
// Where an archive lives: an SQLite file, or a PostgreSQL database that several PCs share.
#pragma once

#include <QString>
#include <optional>

enum class ArchiveEngine { kSqlite, kPostgresql };

// How long the archive may keep a program waiting, so that a nightly job never hangs on it.
struct ArchiveLimits {
    // One statement: PostgreSQL's statement_timeout, and the program's own limit a little later for
    // a server that stopped answering altogether (whose own limit then never fires).
    int statementSeconds = 120;
    // Waiting for another program's writing: PostgreSQL's lock_timeout, SQLite's busy timeout.
    int lockSeconds = 30;
};

struct ArchiveLocation {
    ArchiveEngine engine = ArchiveEngine::kSqlite;
    QString path;  // SQLite: the file
    // PostgreSQL: what is not given is left to libpq (its defaults, PGPASSWORD, ~/.pgpass). A host
    // that starts with "/" is the folder of the server's Unix socket.
    QString host;
    std::optional<int> port;
    QString database;
    QString user;
    QString password;
    ArchiveLimits limits;  // not part of the location's text: stored beside it in the choice
};

// "sqlite:PATH", or "postgresql://[USER[:PASSWORD]@][HOST][:PORT]/DATABASE[?host=SOCKET_FOLDER]"
// ("postgres://" too). Nothing when the text is neither.
std::optional<ArchiveLocation> ParseArchiveLocation(const QString &text);

// The location as the user would write it, without the password.
QString ArchiveLocationText(const ArchiveLocation &location);
