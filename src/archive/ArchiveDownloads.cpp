// SPDX-License-Identifier: MIT
#include "archive/ArchiveDownloads.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

#include "archive/SqlStatements.h"
#include "archive/LoggerIdentity.h"

// Reads downloads back out of the archive: one function lists those of a logger's history, the
// other returns a single stored file. Both go through the loggers table, where merged_into places
// a download filed under a linked logger in the history it joined. A database failure does not
// escape as an exception; its reason comes back in the result's problem, which callers test first.
DownloadList DownloadsOf(const Archive &archive, int64_t loggerId) {
    DownloadList list;
    try {
        QSqlQuery rows =
            RunSql(archive.Database(),
                   QStringLiteral("SELECT d.id, d.logger_id, d.kind, d.archived_at, d.os_user, d.host, "
                                  "d.file_name, d.sha256, LENGTH(d.file_bytes), d.configuration, "
                                  "(SELECT a.details FROM audit a WHERE a.download_id = d.id AND a.action = d.kind "
                                  "ORDER BY a.seq LIMIT 1) "
                                  "FROM downloads d JOIN loggers l ON l.id = d.logger_id "
                                  "WHERE l.id = ? OR l.merged_into = ? ORDER BY d.id"),
                   {static_cast<qlonglong>(loggerId), static_cast<qlonglong>(loggerId)});
        while (rows.next()) {
            // Without a matching audit row, column 10 is NULL, the parsed object is empty and the
            // three counts below become 0.
            const QJsonObject details = QJsonDocument::fromJson(rows.value(10).toString().toUtf8()).object();
            const std::optional<LoggerConfigRecord> configuration = ConfigurationFromBytes(rows.value(9).toByteArray());
            const std::optional<int32_t> alarm =
                configuration ? std::optional<int32_t>(configuration->alarmState) : std::nullopt;
            list.downloads.push_back({rows.value(0).toLongLong(),
                                      rows.value(1).toLongLong(),
                                      rows.value(2).toString(),
                                      {rows.value(3).toLongLong(), rows.value(4).toString(), rows.value(5).toString()},
                                      rows.value(6).toString(),
                                      rows.value(7).toString(),
                                      rows.value(8).toLongLong(),
                                      details["samples"].toInteger(),
                                      details["added"].toInteger(),
                                      details["differing"].toInteger(),
                                      alarm});
        }
    } catch (const ArchiveFailure &failure) {
        // Entries added before the failure stay in the list, so with a problem set it may be
        // incomplete.
        list.problem = failure.reason;
    }
    return list;
}

DownloadFile ArchivedFile(const Archive &archive, int64_t downloadId, std::optional<int64_t> history) {
    try {
        QSqlQuery row =
            RunSql(archive.Database(),
                   QStringLiteral("SELECT d.file_bytes, COALESCE(l.merged_into, l.id) FROM downloads d "
                                  "JOIN loggers l ON l.id = d.logger_id WHERE d.id = ?"),
                   {static_cast<qlonglong>(downloadId)});
        // The second column is the history's logger, not the one filed under: if logger 3 is
        // linked into 1, its download is found with history 1 and reported missing with history 3.
        if (!row.next() || (history && row.value(1).toLongLong() != *history))
            return {QStringLiteral("the archive holds no download %1").arg(downloadId), true, {}};
        return {{}, false, row.value(0).toByteArray()};
    } catch (const ArchiveFailure &failure) {
        return {failure.reason, false, {}};
    }
}
