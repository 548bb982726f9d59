// SPDX-License-Identifier: MIT
// The engine's own handle of a connection Qt opened, for what Qt's drivers do slowly or not at all
// (a bulk copy, a statement stepped per row, rows read in place, binary results). Throws
// ArchiveFailure when the driver gives none.
#pragma once

#include <QSqlDatabase>

struct sqlite3;
struct pg_conn;

sqlite3 *SqliteConnection(const QSqlDatabase &database);
pg_conn *PostgresConnection(const QSqlDatabase &database);
