// SPDX-License-Identifier: MIT
#include "archive/HistoryRows.h"

#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <limits>

#include "archive/SampleRows.h"
#include "archive/SqlStatements.h"

namespace {

// Streams one logger's variant 0 rows in time order to a callback, by one of two routes that run
// the same SQL. The engine of the archive picks the route: SQLite is stepped through its C
// interface on the connection Qt already holds open, anything else goes through a Qt query. Both
// build the same row from the same column order, so a change to the SELECT list has to be made in
// both readers.
const char kHistorySql[] =
    "SELECT sample_time, temperature_c, humidity, flags, download_id, source_index FROM samples "
    "WHERE logger_id = ? AND variant = 0 AND sample_time BETWEEN ? AND ? ORDER BY sample_time";

// Qt's connection: its SQLite driver hands out the engine's handle, the library this one links.
sqlite3 *Connection(const QSqlDatabase &database) {
    const QVariant handle = database.driver()->handle();
    // The cast below is only valid for this exact pointer type, so another driver's handle is
    // refused here.
    if (QByteArrayView(handle.typeName()) != "sqlite3*")
        throw ArchiveFailure{QStringLiteral("the SQLite driver gives no connection to read from")};
    // constData() points at the pointer stored inside the variant, hence the extra dereference.
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// SQLite would turn a NULL column into 0.0, a plausible reading, so NULL is told apart first and
// becomes NaN.
float Value(sqlite3_stmt *statement, int column) {
    return sqlite3_column_type(statement, column) == SQLITE_NULL
               ? std::numeric_limits<float>::quiet_NaN()
               : static_cast<float>(sqlite3_column_double(statement, column));
}

class Statement {
public:
    Statement(sqlite3 *connection, const char *sql) : m_connection(connection) {
        // A failed prepare leaves the statement null, so throwing from the constructor, which
        // skips the destructor, leaks nothing.
        if (sqlite3_prepare_v2(connection, sql, -1, &m_statement, nullptr) != SQLITE_OK) Fail();
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    // Also runs when the callback throws in the middle of the rows, so the statement does not stay
    // open on Qt's connection.
    ~Statement() { sqlite3_finalize(m_statement); }

    sqlite3_stmt *Get() const { return m_statement; }
    [[noreturn]] void Fail() const { throw ArchiveFailure{QString::fromUtf8(sqlite3_errmsg(m_connection))}; }

private:
    sqlite3 *m_connection;
    sqlite3_stmt *m_statement = nullptr;
};

void ReadFromSqlite(const QSqlDatabase &database, int64_t loggerId, int64_t first, int64_t last,
                    const std::function<void(const HistoryRow &)> &take) {
    sqlite3 *connection = Connection(database);
    // Pages read in place rather than copied in by a system call each: a year's rows lie on
    // thousands of them. A hint only; the read goes on without it.
    sqlite3_exec(connection, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
    const Statement statement(connection, kHistorySql);
    sqlite3_stmt *rows = statement.Get();
    // Parameters count from 1 here, while the columns read below count from 0.
    sqlite3_bind_int64(rows, 1, loggerId);
    sqlite3_bind_int64(rows, 2, first);
    sqlite3_bind_int64(rows, 3, last);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(rows)) == SQLITE_ROW) {
        // The row is a temporary: the callback has to copy what it wants to keep.
        take({sqlite3_column_int64(rows, 0),
              {Value(rows, 1), Value(rows, 2), static_cast<uint32_t>(sqlite3_column_int64(rows, 3))},
              sqlite3_column_int64(rows, 4),
              sqlite3_column_int64(rows, 5)});
    }
    // The loop ends on an error as well as at the end. By then the callback may have had some rows
    // already, so a caller that catches the failure holds a partial history.
    if (step != SQLITE_DONE) statement.Fail();
}

void ReadThroughQt(const QSqlDatabase &database, int64_t loggerId, int64_t first, int64_t last,
                   const std::function<void(const HistoryRow &)> &take) {
    QSqlQuery rows =
        RunSql(database, QString::fromLatin1(kHistorySql),
               {static_cast<qlonglong>(loggerId), static_cast<qlonglong>(first), static_cast<qlonglong>(last)});
    while (rows.next()) {
        take({rows.value(0).toLongLong(), SampleOf(ValuesFromColumns(rows.value(1), rows.value(2), rows.value(3))),
              rows.value(4).toLongLong(), rows.value(5).toLongLong()});
    }
}

}  // namespace

void ReadHistoryRows(const Archive &archive, int64_t loggerId, int64_t first, int64_t last,
                     const std::function<void(const HistoryRow &)> &take) {
    if (archive.Engine() == ArchiveEngine::kSqlite)
        ReadFromSqlite(archive.Database(), loggerId, first, last, take);
    else
        ReadThroughQt(archive.Database(), loggerId, first, last, take);
}
