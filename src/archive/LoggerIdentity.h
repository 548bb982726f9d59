// SPDX-License-Identifier: MIT
// How the archive knows a logger: the record has no serial number, so by its model code and the
// description it had at the download. A new description starts a new history until the two are linked.
#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

#include "datafile/DataFileReader.h"
#include "device/LoggerConfig.h"

struct LoggerIdentity {
    QString modelCode;
    QString description;
};

// The model code from the configuration read at the download; a data file does not name its model,
// so an imported one is taken to come from the one model this program downloads. The description
// as the data file's first segment carries it: its units up to the first zero, at most 18.
LoggerIdentity IdentityOf(const std::optional<LoggerConfigRecord> &config, const DataFileContent &content);

// A configuration record as the archive and its queue keep it, byte for byte; nothing for bytes of
// another length (none was read, or they are damaged).
std::optional<LoggerConfigRecord> ConfigurationFromBytes(QByteArrayView bytes);

// A logger attached now, from the configuration record read from it.
LoggerIdentity IdentityOfConfiguration(const LoggerConfigRecord &config);

// The description in 18 UTF-16 units, up to the first zero unit; a lone surrogate as U+FFFD.
QString DescriptionText(std::span<const uint16_t> units);

// The logger that identity's samples go to (following a link), added when the archive does not know
// it yet. Inside the caller's write transaction; throws ArchiveFailure.
int64_t LoggerFor(const QSqlDatabase &database, const LoggerIdentity &identity);

// The next free id of a table whose ids this program hands out, inside a write transaction.
int64_t NextId(const QSqlDatabase &database, const QString &table);
