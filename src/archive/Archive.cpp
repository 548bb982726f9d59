// SPDX-License-Identifier: MIT
#include "archive/Archive.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "archive/Schema.h"
#include "archive/SqlStatements.h"
#include "archive/StatementWatch.h"

namespace {

// An unreachable server fails an opening in this time instead of the system's minutes of TCP
// retries, which would freeze the window waiting for it.
constexpr int kPostgresConnectSeconds = 10;
// A server whose host vanished is noticed after 30 s of silence and three unanswered probes.
const QString kKeepalives = QStringLiteral("keepalives=1;keepalives_idle=30;keepalives_interval=10;keepalives_count=3");
// The program's own limit comes this long after the server's (at most as long again), so that a
// server that still answers says in its own words why it gave up.
constexpr std::chrono::seconds kWatchAfterServer{10};

QString NewConnectionName() {
    static std::atomic<int> opened{0};
    return QStringLiteral("qm471-archive-%1").arg(++opened);
}

void Configure(QSqlDatabase &database, const ArchiveLocation &location) {
    if (location.engine == ArchiveEngine::kSqlite) {
        database.setDatabaseName(location.path);
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(location.limits.lockSeconds * 1000));
        return;
    }
    database.setHostName(location.host);
    if (location.port) database.setPort(*location.port);
    database.setDatabaseName(location.database);
    database.setUserName(location.user);
    database.setPassword(location.password);
    database.setConnectOptions(QStringLiteral("connect_timeout=%1;").arg(kPostgresConnectSeconds) + kKeepalives);
}

}  // namespace

Archive::Archive(const ArchiveLocation &location, const QString &connectionName)
    : m_location(location), m_connectionName(connectionName) {}

Archive::~Archive() {
    UnwatchConnection(m_connectionName);
    Database().close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Archive::Database() const { return QSqlDatabase::database(m_connectionName, false); }

OpenedArchive OpenArchive(const ArchiveLocation &location) {
    const bool sqlite = location.engine == ArchiveEngine::kSqlite;
    const QString name = NewConnectionName();
    bool driverLoaded = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(sqlite ? "QSQLITE" : "QPSQL", name);
        driverLoaded = database.isValid();
        Configure(database, location);
    }
    // From here on the archive owns the connection and removes it however the opening ends.
    auto archive = std::make_unique<Archive>(location, name);
    const auto refused = [&location](const QString &reason) {
        return OpenedArchive{nullptr, ArchiveLocationText(location) + QStringLiteral(": ") + reason};
    };
    if (!driverLoaded)
        return refused(sqlite ? "Qt's SQLite driver is not installed (Debian package libqt6sql6-sqlite)"
                              : "Qt's PostgreSQL driver is not installed (Debian package libqt6sql6-psql)");
    QSqlDatabase database = archive->Database();
    if (!database.open()) return refused(SqlProblem(database.lastError()));
    try {
        if (!sqlite) {
            const ArchiveLimits &limits = location.limits;
            RunSql(database, QStringLiteral("SET statement_timeout = '%1s'").arg(limits.statementSeconds));
            RunSql(database, QStringLiteral("SET lock_timeout = '%1s'").arg(limits.lockSeconds));
            // Compiling a plan costs more than it can save on statements this short: on tables just
            // filled, before the server had gathered their statistics, its guesses had one listing
            // of the loggers take 90 ms to compile and 1 ms to run. Servers before 11 have no such
            // compiler, nor the setting.
            RunSql(database, QStringLiteral("SELECT set_config('jit', 'off', false) "
                                            "WHERE current_setting('server_version_num')::integer >= 110000"));
            const std::chrono::seconds limit{limits.statementSeconds};
            WatchConnection(name, limit + std::min(limit, kWatchAfterServer));
        }
        PrepareSchema(*archive);
    } catch (const ArchiveFailure &failure) {
        return refused(failure.reason);
    }
    return {std::move(archive), {}};
}
