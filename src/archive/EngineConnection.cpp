// SPDX-License-Identifier: MIT
#include "archive/EngineConnection.h"

#include <QSqlDriver>
#include <QVariant>

#include "archive/SqlStatements.h"

// Qt's drivers hand out the handle of the library this one links, under the name of its type (for
// PostgreSQL, of the struct behind PGconn).
sqlite3 *SqliteConnection(const QSqlDatabase &database) {
    const QVariant handle = database.driver()->handle();
    if (QByteArrayView(handle.typeName()) != "sqlite3*")
        throw ArchiveFailure{QStringLiteral("the SQLite driver gives no connection of its own")};
    return *static_cast<sqlite3 *const *>(handle.constData());
}

pg_conn *PostgresConnection(const QSqlDatabase &database) {
    const QVariant handle = database.driver()->handle();
    const QByteArrayView type(handle.typeName());
    if (type != "pg_conn*" && type != "PGconn*")
        throw ArchiveFailure{QStringLiteral("the PostgreSQL driver gives no connection of its own")};
    return *static_cast<pg_conn *const *>(handle.constData());
}
