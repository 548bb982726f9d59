// SPDX-License-Identifier: MIT
#include "archive/AuditTrail.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QVariant>
#include <limits>

#include "archive/Sha256.h"
#include "archive/SqlStatements.h"
#include "datafile/IsoTime.h"

// Writes, reads and checks the chain of audit rows. AppendAudit takes the last row's number and
// hash, numbers the new entry one higher and hashes it with AuditRowHash; FirstBrokenRow
// recomputes the hashes with the same function, from the genesis value on. Both depend on
// AuditRowBytes, whose field order and encoding cannot change without breaking trails already
// stored.
const QString kAuditGenesisHash(64, u'0');

namespace {

// The tag byte keeps null apart from an empty text, and the length keeps neighbouring fields from
// running together. "ab" becomes 1, then 2 0 0 0, then its two letters; an empty text becomes 1, 0
// 0 0 0; null is a single 0.
void AppendField(QByteArray &bytes, const std::optional<QString> &field) {
    if (!field) {
        bytes.append('\0');
        return;
    }
    const QByteArray text = field->toUtf8();
    const auto length = static_cast<uint32_t>(text.size());
    bytes.append('\1');
    for (int shift = 0; shift < 32; shift += 8) bytes.append(static_cast<char>((length >> shift) & 0xFF));
    bytes.append(text);
}

std::optional<QString> Number(std::optional<int64_t> value) {
    if (!value) return std::nullopt;
    return QString::number(*value);
}

// The null carries a type but no value, so an absent id is bound as SQL NULL and not as 0.
QVariant Nullable(std::optional<int64_t> value) {
    return value ? QVariant(static_cast<qlonglong>(*value)) : QVariant(QMetaType::fromType<qlonglong>());
}

std::optional<int64_t> OptionalId(const QVariant &value) {
    if (value.isNull()) return std::nullopt;
    return value.toLongLong();
}

}  // namespace

QString AuditHead::Text() const { return QStringLiteral("%1:%2").arg(row).arg(hash); }

AuditHead HeadOf(const AuditEntry &entry) { return {entry.seq, entry.hash}; }

std::optional<AuditHead> ParseAuditHead(const QString &text) {
    // Nineteen digits can still exceed the largest 64-bit number, 9223372036854775807:
    // 9999999999999999999 matches this form and is refused by the `fits` test.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,19}):([0-9a-fA-F]{64})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    bool fits = false;
    const qlonglong row = match.captured(1).toLongLong(&fits);
    if (!fits) return std::nullopt;
    return AuditHead{row, match.captured(2).toLower()};
}

// The entry's previousHash and hash are not among these bytes; the earlier hash enters as the
// prefix in AuditRowHash.
QByteArray AuditRowBytes(const AuditEntry &entry) {
    QByteArray bytes;
    AppendField(bytes, QString::number(entry.seq));
    AppendField(bytes, QString::number(entry.provenance.time));
    AppendField(bytes, entry.provenance.osUser);
    AppendField(bytes, entry.provenance.host);
    AppendField(bytes, entry.action);
    AppendField(bytes, Number(entry.loggerId));
    AppendField(bytes, Number(entry.downloadId));
    AppendField(bytes, entry.details);
    return bytes;
}

QString AuditRowHash(const QString &previousHash, const AuditEntry &entry) {
    return Sha256Hex(previousHash.toLatin1() + AuditRowBytes(entry));
}

AuditEntry AppendAudit(const QSqlDatabase &database, AuditEntry entry) {
    {
        // Reading the last row and inserting the next must share one write transaction, or another
        // writer could take the same number in between. The inner block ends this query before the
        // INSERT runs.
        QSqlQuery last = RunSql(database, QStringLiteral("SELECT seq, hash FROM audit ORDER BY seq DESC LIMIT 1"));
        if (last.next()) {
            const qlonglong lastSeq = last.value(0).toLongLong();
            // A row number past the largest would wrap to a negative one.
            if (lastSeq == std::numeric_limits<qlonglong>::max())
                throw ArchiveFailure{QStringLiteral("the audit trail's last row is numbered %1, and no row can follow it")
                                         .arg(lastSeq)};
            // Any number or previous hash the caller filled in is overwritten.
            entry.seq = lastSeq + 1;
            entry.previousHash = last.value(1).toString();
        } else {
            entry.seq = 1;
            entry.previousHash = kAuditGenesisHash;
        }
    }
    // Computed once the number is settled, since the number is part of the hashed bytes.
    entry.hash = AuditRowHash(entry.previousHash, entry);
    RunSql(database,
           QStringLiteral("INSERT INTO audit (seq, at_time, os_user, host, action, logger_id, download_id, details, "
                          "previous_hash, hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {static_cast<qlonglong>(entry.seq), static_cast<qlonglong>(entry.provenance.time), entry.provenance.osUser,
            entry.provenance.host, entry.action, Nullable(entry.loggerId), Nullable(entry.downloadId), entry.details,
            entry.previousHash, entry.hash});
    return entry;
}

std::vector<AuditEntry> ReadAuditTrail(const QSqlDatabase &database) {
    // Columns are read by position below, so the SELECT list and the indexes have to change
    // together.
    QSqlQuery rows =
        RunSql(database, QStringLiteral("SELECT seq, at_time, os_user, host, action, logger_id, "
                                        "download_id, details, previous_hash, hash FROM audit ORDER BY seq"));
    std::vector<AuditEntry> trail;
    while (rows.next()) {
        AuditEntry entry;
        entry.seq = rows.value(0).toLongLong();
        entry.provenance = {rows.value(1).toLongLong(), rows.value(2).toString(), rows.value(3).toString()};
        entry.action = rows.value(4).toString();
        entry.loggerId = OptionalId(rows.value(5));
        entry.downloadId = OptionalId(rows.value(6));
        entry.details = rows.value(7).toString();
        entry.previousHash = rows.value(8).toString();
        entry.hash = rows.value(9).toString();
        trail.push_back(std::move(entry));
    }
    return trail;
}

std::optional<QString> FirstBrokenRow(const std::vector<AuditEntry> &trail) {
    QString previous = kAuditGenesisHash;
    int64_t expectedSeq = 1;
    for (const AuditEntry &entry : trail) {
        // Tested before the hash so that a gap is named as one: with rows 1, 2 and 4, row 4
        // arrives while 3 is expected, and the message names 3 as missing.
        if (entry.seq != expectedSeq)
            return QStringLiteral("audit row %1: the row before it (%2) is missing").arg(entry.seq).arg(expectedSeq);
        // The stored link needs its own test because the hash is recomputed from `previous`, not
        // from the entry's previousHash; a wrong link would otherwise pass.
        if (entry.previousHash != previous || entry.hash != AuditRowHash(previous, entry))
            return QStringLiteral("audit row %1 (%2, %3): its hash does not match its content and the row before it")
                .arg(entry.seq)
                .arg(entry.action, QString::fromStdString(IsoTime(entry.provenance.time, false)));
        previous = entry.hash;
        ++expectedSeq;
    }
    return std::nullopt;
}

AuditHead AuditChainHead(const QSqlDatabase &database) {
    QSqlQuery last = RunSql(database, QStringLiteral("SELECT seq, hash FROM audit ORDER BY seq DESC LIMIT 1"));
    if (!last.next()) return {};
    return {last.value(0).toLongLong(), last.value(1).toString()};
}

QString DetailsText(const QJsonObject &details) {
    // QJsonObject keeps its keys sorted, so the same details give the same text in whatever order
    // they were added.
    return QString::fromUtf8(QJsonDocument(details).toJson(QJsonDocument::Compact));
}
