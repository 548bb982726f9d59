// SPDX-License-Identifier: MIT
#include "archive/LoggerIdentity.h"

#include <QVariant>
#include <cstring>

#include "archive/SqlStatements.h"
#include "platform/TerminalText.h"

namespace {
// Derives the pair of texts that names a logger, from a configuration record or from a data file,
// and maps that pair to a row id in the loggers table. The lookup compares both texts exactly, so
// every path to a description goes through the same clean-up; otherwise one logger could end up
// under two ids.
constexpr char kDownloadedModel[] = "QM471";

QString ModelCode(const LoggerConfigRecord &config) {
    // The length is bounded by the array, as a code that fills it has no terminating zero.
    return QString::fromLatin1(config.modelCode,
                               static_cast<qsizetype>(strnlen(config.modelCode, sizeof config.modelCode)));
}

}  // namespace

QString DescriptionText(std::span<const uint16_t> units) {
    // Empty, never null: Qt SQL binds a null text as NULL, which neither fits the column nor matches.
    QString text = QStringLiteral("");
    for (const uint16_t unit : units) {
        if (unit == 0) break;
        text += QChar(unit);
    }
    // A lone surrogate would be merged with the next unit into another character by SQLite.
    return text.isEmpty() ? text : ValidUtf16(text);
}

LoggerIdentity IdentityOf(const std::optional<LoggerConfigRecord> &config, const DataFileContent &content) {
    LoggerIdentity identity;
    identity.modelCode = config ? ModelCode(*config) : QString::fromLatin1(kDownloadedModel);
    identity.description =
        content.segments.empty() ? DescriptionText({}) : DescriptionText(content.segments.front().header.description);
    return identity;
}

std::optional<LoggerConfigRecord> ConfigurationFromBytes(QByteArrayView bytes) {
    // The exact length is checked before the copy, so memcpy neither reads past the bytes nor
    // leaves part of the record unset.
    if (bytes.size() != static_cast<qsizetype>(kLoggerConfigSize)) return std::nullopt;
    LoggerConfigRecord record{};
    std::memcpy(&record, bytes.data(), kLoggerConfigSize);
    return record;
}

LoggerIdentity IdentityOfConfiguration(const LoggerConfigRecord &config) {
    return {ModelCode(config), DescriptionText(config.description)};
}

int64_t NextId(const QSqlDatabase &database, const QString &table) {
    // An empty table gives 1, a highest id of 41 gives 42. Two writers at once would get the same
    // id, hence the write transaction.
    return SqlValue(database, QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM ") + table).toLongLong();
}

int64_t LoggerFor(const QSqlDatabase &database, const LoggerIdentity &identity) {
    // For a linked logger this yields the id it was merged into, following one link only.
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
