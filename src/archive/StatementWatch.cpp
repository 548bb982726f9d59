// SPDX-License-Identifier: MIT
#include "archive/StatementWatch.h"

#include <libpq-fe.h>
#include <sys/socket.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "archive/EngineConnection.h"
#include "archive/SqlStatements.h"

namespace {

using Clock = std::chrono::steady_clock;

// One thread for every watched statement of the process, asleep until the nearest deadline.
class Watchdog {
public:
    // Built on first use, so the thread starts only when a limit is first set or looked up; it is
    // joined at process exit.
    static Watchdog &Instance() {
        static Watchdog watchdog;
        return watchdog;
    }

    void SetLimit(const QString &connection, std::chrono::seconds limit) {
        const std::lock_guard lock(m_mutex);
        m_limits[connection] = limit;
    }
    void RemoveLimit(const QString &connection) {
        const std::lock_guard lock(m_mutex);
        m_limits.erase(connection);
    }
    std::chrono::seconds LimitOf(const QString &connection) {
        const std::lock_guard lock(m_mutex);
        const auto found = m_limits.find(connection);
        // Zero stands for no limit, which StatementWatch takes as nothing to watch.
        return found == m_limits.end() ? std::chrono::seconds{0} : found->second;
    }

    uint64_t Start(int socket, std::chrono::seconds limit) {
        const std::lock_guard lock(m_mutex);
        // Counting starts at 1, which leaves 0 free to mean an unwatched statement in
        // StatementWatch.
        const uint64_t id = ++m_lastId;
        m_watched[id] = {socket, Clock::now() + limit};
        // The new deadline may be nearer than the one the thread sleeps towards, or it may be
        // sleeping with none at all.
        m_wake.notify_one();
        return id;
    }
    // Whether the statement's limit passed.
    bool Stop(uint64_t id) {
        // Run shuts sockets under this same mutex, so once Stop returns this watch can no longer
        // cause a shutdown, even if the descriptor number is reused later.
        const std::lock_guard lock(m_mutex);
        m_watched.erase(id);
        return m_expired.erase(id) > 0;
    }
    // Leaves the id in place, so the answer stays the same until Stop clears it.
    bool HasExpired(uint64_t id) {
        const std::lock_guard lock(m_mutex);
        return m_expired.contains(id);
    }

    ~Watchdog() {
        {
            // Set under the mutex so that the notification cannot fall between Run's check of the
            // flag and its wait, which would leave join hanging.
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    struct Watched {
        int socket;
        Clock::time_point deadline;
    };

    Watchdog() : m_thread([this] { Run(); }) {}

    // Each pass shuts what is overdue and sleeps until the nearest deadline left. With deadlines 5
    // s and 30 s away it sleeps 5 s, shuts the first socket, then sleeps about 25 s more. An early
    // or spurious wake only causes another pass.
    void Run() {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            Clock::time_point nearest = Clock::time_point::max();
            for (auto it = m_watched.begin(); it != m_watched.end();) {
                if (it->second.deadline <= Clock::now()) {
                    // Shut, never closed: the descriptor stays the connection's until it is finished.
                    ::shutdown(it->second.socket, SHUT_RDWR);
                    // The statement may fail as soon as its socket is shut, but HasExpired then
                    // waits for the mutex and so finds the id recorded.
                    m_expired.insert(it->first);
                    it = m_watched.erase(it);
                } else {
                    nearest = std::min(nearest, it->second.deadline);
                    ++it;
                }
            }
            // Nothing is watched: sleep without a timeout until Start or the destructor notifies.
            if (nearest == Clock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, nearest);
        }
    }

    // Guards the maps, the set, the counter and the stopping flag; Run gives it up only while
    // waiting.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<QString, std::chrono::seconds> m_limits;
    std::map<uint64_t, Watched> m_watched;
    // An id moves here from m_watched at its deadline and stays until Stop, so it is never in
    // both.
    std::set<uint64_t> m_expired;
    uint64_t m_lastId = 0;
    bool m_stopping = false;
    std::thread m_thread;  // last: it starts once the rest is made
};

int Socket(const QSqlDatabase &database) {
    try {
        PGconn *connection = PostgresConnection(database);
        return connection ? PQsocket(connection) : -1;
    } catch (const ArchiveFailure &) {
        return -1;  // a driver without a connection of its own: its statements go unwatched
    }
}

}  // namespace

void WatchConnection(const QString &connectionName, std::chrono::seconds limit) {
    Watchdog::Instance().SetLimit(connectionName, limit);
}

void UnwatchConnection(const QString &connectionName) { Watchdog::Instance().RemoveLimit(connectionName); }

StatementWatch::StatementWatch(const QSqlDatabase &database) {
    if (database.driverName() != u"QPSQL") return;
    m_limit = Watchdog::Instance().LimitOf(database.connectionName());
    // The limit is checked first, so a connection without one is never asked for its socket. A
    // socket of -1 leaves m_id at 0, and the statement runs unwatched.
    const int socket = m_limit.count() > 0 ? Socket(database) : -1;
    if (socket >= 0) m_id = Watchdog::Instance().Start(socket, m_limit);
}

StatementWatch::~StatementWatch() {
    // Runs on success and failure alike; without it a finished statement's deadline would later
    // shut a healthy connection.
    if (m_id != 0) Watchdog::Instance().Stop(m_id);
}

bool StatementWatch::Expired() const { return m_id != 0 && Watchdog::Instance().HasExpired(m_id); }

QString StatementWatch::Reason() const {
    return QStringLiteral("the archive's server did not answer within %1 s").arg(m_limit.count());
}
