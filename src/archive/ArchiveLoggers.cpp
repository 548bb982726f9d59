// SPDX-License-Identifier: MIT
#include "archive/ArchiveLoggers.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>
#include <limits>

#include "archive/AuditTrail.h"
#include "archive/HistoryRows.h"
#include "archive/HistoryMerge.h"
#include "archive/SampleRows.h"
#include "archive/SqlStatements.h"
#include "archive/WriteTransaction.h"

namespace {

// Each logger with its counts; `where` picks them ("?" bound to `values`).
std::vector<ArchivedLogger> Loggers(const QSqlDatabase &database, const QString &where, const QVariantList &values) {
    // Each figure has its own subquery, since joining downloads to blocks would multiply the
    // counts. Samples are summed from the blocks' stored counts, without reading the rows inside
    // them. `where` becomes part of the SQL text, so values belong in `values`, never in it.
    QSqlQuery rows = RunSql(
        database,
        QStringLiteral("SELECT l.id, l.model_code, l.description, l.merged_into, "
                       "(SELECT COUNT(*) FROM downloads d WHERE d.logger_id = l.id), "
                       "(SELECT COALESCE(SUM(b.sample_count), 0) FROM history_blocks b WHERE b.logger_id = l.id), "
                       "(SELECT COUNT(*) FROM samples s WHERE s.logger_id = l.id AND s.variant > 0), "
                       "(SELECT MIN(b.first_time) FROM history_blocks b WHERE b.logger_id = l.id), "
                       "(SELECT MAX(b.last_time) FROM history_blocks b WHERE b.logger_id = l.id) "
                       "FROM loggers l WHERE %1 ORDER BY l.id")
            .arg(where),
        values);
    std::vector<ArchivedLogger> loggers;
    // NULL must stay apart from 0, which toLongLong would give and which is a valid time: a logger
    // with no blocks has no first or last sample.
    const auto optional = [](const QVariant &value) {
        return value.isNull() ? std::optional<int64_t>() : value.toLongLong();
    };
    while (rows.next())
        loggers.push_back({rows.value(0).toLongLong(), rows.value(1).toString(), rows.value(2).toString(),
                           optional(rows.value(3)), rows.value(4).toLongLong(), rows.value(5).toLongLong(),
                           rows.value(6).toLongLong(), optional(rows.value(7)), optional(rows.value(8))});
    return loggers;
}

std::optional<ArchivedLogger> LoggerById(const QSqlDatabase &database, int64_t id) {
    std::vector<ArchivedLogger> found = Loggers(database, QStringLiteral("l.id = ?"), {static_cast<qlonglong>(id)});
    if (found.empty()) return std::nullopt;
    return found.front();
}

// Goes into the link's audit row, so that the row itself names both loggers by model code and
// description as well as id.
QJsonObject LoggerJson(const ArchivedLogger &logger) {
    return {
        {"id", static_cast<qint64>(logger.id)}, {"model_code", logger.modelCode}, {"description", logger.description}};
}

// Merges one history into another, throwing ArchiveFailure for each refusal; LinkLoggers turns
// that into a problem. The move, the new merged_into and the audit row share one transaction, so
// they take effect together.
LinkOutcome Link(const Archive &archive, int64_t fromId, int64_t intoId, const Provenance &provenance) {
    const QSqlDatabase database = archive.Database();
    // Opened before the loggers are read, so the checks below still hold when the rows are moved.
    WriteTransaction transaction(archive);
    const std::optional<ArchivedLogger> from = LoggerById(database, fromId);
    const std::optional<ArchivedLogger> into = LoggerById(database, intoId);
    // Neither side may be linked already. This keeps merged_into one step deep, which the queries
    // that follow it only once rely on.
    for (const auto &[id, logger] : {std::pair(fromId, from), std::pair(intoId, into)}) {
        if (!logger) throw ArchiveFailure{QStringLiteral("the archive knows no logger %1").arg(id)};
        if (logger->linkedInto)
            throw ArchiveFailure{QStringLiteral("logger %1 is already part of the history of logger %2")
                                     .arg(id)
                                     .arg(*logger->linkedInto)};
    }
    // Linking a logger to itself would make the deletes below clear the very history being merged
    // into.
    if (fromId == intoId) throw ArchiveFailure{QStringLiteral("a logger cannot be linked to itself")};

    const std::vector<SampleRow> moving =
        RowsBetween(database, fromId, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    LinkOutcome outcome;
    if (!moving.empty()) {
        // Relies on `moving` being in time order and not empty. Only the target's rows within its
        // span can clash: for moving times 100 to 500, a target row at 900 is not read.
        const HistoryMerge merge =
            MergeIntoHistory(moving, RowsBetween(database, intoId, moving.front().time, moving.back().time));
        RunSql(database, QStringLiteral("DELETE FROM samples WHERE logger_id = ?"), {static_cast<qlonglong>(fromId)});
        RunSql(database, QStringLiteral("DELETE FROM history_stretches WHERE logger_id = ?"),
               {static_cast<qlonglong>(fromId)});
        RunSql(database, QStringLiteral("DELETE FROM history_blocks WHERE logger_id = ?"),
               {static_cast<qlonglong>(fromId)});
        AddToHistory(archive, intoId, merge.added);
        // `added` includes the differing rows. With 100 moving, 70 added and 10 of those
        // differing, 60 moved and 30 were the same; the three counts sum to 100.
        outcome.differing = merge.differing;
        outcome.moved = merge.added.size() - merge.differing;
        outcome.same = moving.size() - merge.added.size();
    }
    // Loggers linked into `fromId` earlier are repointed too: if 3 is part of 2 and 2 now joins 1,
    // both end up pointing at 1.
    RunSql(database, QStringLiteral("UPDATE loggers SET merged_into = ? WHERE id = ? OR merged_into = ?"),
           {static_cast<qlonglong>(intoId), static_cast<qlonglong>(fromId), static_cast<qlonglong>(fromId)});
    AuditEntry entry;
    entry.provenance = provenance;
    entry.action = QStringLiteral("link");
    // Filed under the logger that keeps the history. The archive check finds links by this id and
    // subtracts their "same" count from what the downloads added.
    entry.loggerId = intoId;
    entry.details = DetailsText({{"from", LoggerJson(*from)},
                                 {"into", LoggerJson(*into)},
                                 {"moved", static_cast<qint64>(outcome.moved)},
                                 {"same", static_cast<qint64>(outcome.same)},
                                 {"differing", static_cast<qint64>(outcome.differing)}});
    AppendAudit(database, entry);
    transaction.Commit();
    return outcome;
}

}  // namespace

LoggerList ArchivedLoggers(const Archive &archive) {
    try {
        return {{}, Loggers(archive.Database(), QStringLiteral("1 = 1"), {})};
    } catch (const ArchiveFailure &failure) {
        return {failure.reason, {}};
    }
}

FoundLogger FindLogger(const Archive &archive, const LoggerIdentity &identity) {
    try {
        // COALESCE falls back to the logger's own id, so a null result means no row matched, not
        // an unlinked logger.
        const QVariant id = SqlValue(
            archive.Database(),
            QStringLiteral("SELECT COALESCE(merged_into, id) FROM loggers WHERE model_code = ? AND description = ?"),
            {identity.modelCode, identity.description});
        if (id.isNull()) return {};
        return {{}, LoggerById(archive.Database(), id.toLongLong())};
    } catch (const ArchiveFailure &failure) {
        return {failure.reason, std::nullopt};
    }
}

LinkOutcome LinkLoggers(const Archive &archive, int64_t fromId, int64_t intoId, const Provenance &provenance) {
    try {
        return Link(archive, fromId, intoId, provenance);
    } catch (const ArchiveFailure &failure) {
        // Starts from a fresh outcome, so a refusal reports zero for all three counts.
        LinkOutcome refused;
        refused.problem = failure.reason;
        return refused;
    }
}
