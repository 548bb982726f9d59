// SPDX-License-Identifier: MIT
#include "archive/LoggerIdentity.h"

#include <QVariant>
#include <cstring>

#include "archive/SqlStatements.h"

namespace {
constexpr char kDownloadedModel[] = "QM471";
}  // namespace

LoggerIdentity IdentityOf(const std::optional<LoggerConfigRecord> &config, const DataFileContent &content) {
    LoggerIdentity identity;
    if (config) {
        const char *code = config->modelCode;
        identity.modelCode = QString::fromLatin1(code, static_cast<qsizetype>(strnlen(code, sizeof config->modelCode)));
    } else {
        identity.modelCode = QString::fromLatin1(kDownloadedModel);
    }
    if (!content.segments.empty()) {
        for (const uint16_t unit : content.segments.front().header.description) {
            if (unit == 0) break;
            identity.description += QChar(unit);
        }
    }
    return identity;
}

int64_t NextId(const QSqlDatabase &database, const QString &table) {
    return SqlValue(database, QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM ") + table).toLongLong();
}

int64_t LoggerFor(const QSqlDatabase &database, const LoggerIdentity &identity) {
    const QVariant known = SqlValue(
        database,
        QStringLiteral("SELECT COALESCE(merged_into, id) FROM loggers WHERE model_code = ? AND description = ?"),
        {identity.modelCode, identity.description});
    if (!known.isNull()) return known.toLongLong();
    const int64_t id = NextId(database, QStringLiteral("loggers"));
    RunSql(database, QStringLiteral("INSERT INTO loggers (id, model_code, description) VALUES (?, ?, ?)"),
           {static_cast<qlonglong>(id), identity.modelCode, identity.description});
    return id;
}
