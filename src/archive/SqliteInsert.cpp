// SPDX-License-Identifier: MIT
#include "archive/SqliteInsert.h"

#include <sqlite3.h>

#include <QVariant>

#include "archive/EngineConnection.h"
#include "archive/SqlStatements.h"

namespace {

// Writes sample rows through SQLite's own C calls: one INSERT is compiled, then bound, stepped and
// reset for each row. The wrapper owns the compiled statement, frees it on every way out and turns
// a failed prepare or step into ArchiveFailure. No transaction is begun here, so after a failure
// the rows already stepped stay until the caller rolls back.
class Statement {
public:
    Statement(sqlite3 *connection, const char *sql) : m_connection(connection) {
        // A failed prepare leaves the pointer null, so throwing from here, where the destructor
        // won't run, leaks nothing.
        if (sqlite3_prepare_v2(connection, sql, -1, &m_statement, nullptr) != SQLITE_OK) Fail();
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement() { sqlite3_finalize(m_statement); }

    sqlite3_stmt *Get() const { return m_statement; }
    // The message belongs to the connection's latest call, so ask before making another one on it.
    [[noreturn]] void Fail() const { throw ArchiveFailure{QString::fromUtf8(sqlite3_errmsg(m_connection))}; }

private:
    sqlite3 *m_connection;
    sqlite3_stmt *m_statement = nullptr;
};

void BindValue(sqlite3_stmt *statement, int column, const std::optional<double> &value) {
    // Null must be bound explicitly: a reset keeps old bindings, and a missing value would
    // otherwise repeat the previous row's.
    if (value)
        sqlite3_bind_double(statement, column, *value);
    else
        sqlite3_bind_null(statement, column);
}

}  // namespace

void InsertSqliteSampleRows(const QSqlDatabase &database, int64_t loggerId, std::span<const SampleRow> rows) {
    const Statement statement(SqliteConnection(database),
                              "INSERT INTO samples (logger_id, sample_time, variant, temperature_c, humidity, flags, "
                              "download_id, source_index) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt *insert = statement.Get();
    // Bound once, since the binding survives each reset below.
    sqlite3_bind_int64(insert, 1, loggerId);
    for (const SampleRow &row : rows) {
        sqlite3_bind_int64(insert, 2, row.time);
        sqlite3_bind_int(insert, 3, row.variant);
        BindValue(insert, 4, row.values.temperatureC);
        BindValue(insert, 5, row.values.humidity);
        sqlite3_bind_int64(insert, 6, row.values.flags);
        sqlite3_bind_int64(insert, 7, row.downloadId);
        sqlite3_bind_int64(insert, 8, row.sourceIndex);
        // A row whose logger, time and variant are already stored breaks the primary key and ends
        // here.
        if (sqlite3_step(insert) != SQLITE_DONE) statement.Fail();
        // SQLite refuses new bindings on a stepped statement until it is reset.
        sqlite3_reset(insert);
    }
}
