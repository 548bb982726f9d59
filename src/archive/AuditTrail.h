// SPDX-License-Identifier: MIT
// The audit trail: every change to the archive and every check of it, one row each, chained by
// SHA-256. A row's hash is SHA-256 of the hash before it (64 hexadecimal digits as ASCII; 64 zeros
// before the first row) followed by the row's canonical bytes, so a row edited, removed or put in
// between breaks every hash after it; a rewrite of the whole chain changes its head, which reports
// print.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "archive/Provenance.h"

struct AuditEntry {
    int64_t seq = 0;  // 1, 2, 3, ...
    Provenance provenance;
    QString action;  // "download", "import", "link", "erase", "configuration", "verify", "seal"
    std::optional<int64_t> loggerId;
    std::optional<int64_t> downloadId;
    QString details;  // a JSON object, stored and hashed as this exact text
    QString previousHash;
    QString hash;
};

// The hash before the first row.
extern const QString kAuditGenesisHash;

// Where the trail ends: its last row and that row's hash (row 0 and the genesis hash while it is
// empty). Written "ROW:HASH", the form reports and lines print and `archive verify --head` takes back.
struct AuditHead {
    int64_t row = 0;
    QString hash = kAuditGenesisHash;

    QString Text() const;
    friend bool operator==(const AuditHead &, const AuditHead &) = default;
};

AuditHead HeadOf(const AuditEntry &entry);
// "ROW:HASH" with ROW a whole number from 0 and HASH 64 hexadecimal digits (either case); nothing otherwise.
std::optional<AuditHead> ParseAuditHead(const QString &text);

// seq, time, user, host, action, logger, download and details in this order, each as a byte 1, its
// length as 4 bytes little-endian and its UTF-8 text (numbers in decimal), or as a byte 0 when null.
QByteArray AuditRowBytes(const AuditEntry &entry);
QString AuditRowHash(const QString &previousHash, const AuditEntry &entry);

// Appends a row inside the caller's write transaction and gives it back as stored; throws
// ArchiveFailure, also when the last row's number leaves no next one.
AuditEntry AppendAudit(const QSqlDatabase &database, AuditEntry entry);

// Every row in order; throws ArchiveFailure.
std::vector<AuditEntry> ReadAuditTrail(const QSqlDatabase &database);

// The first row of `trail` (all rows, in order) that breaks the chain, named with why; nothing when
// every row holds.
std::optional<QString> FirstBrokenRow(const std::vector<AuditEntry> &trail);

// The trail's head as stored; throws ArchiveFailure.
AuditHead AuditChainHead(const QSqlDatabase &database);

QString DetailsText(const QJsonObject &details);
