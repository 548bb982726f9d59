// SPDX-License-Identifier: MIT
#include "archive/ArchiveSeal.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>

#include "archive/SqlStatements.h"
#include "archive/WriteTransaction.h"
#include "files/UserFiles.h"
#include "files/WholeFile.h"
#include "platform/PathBytes.h"

namespace {

// Signs the head of the audit trail with an Ed25519 key and checks such seals later. The key is
// made once by MakeSealKey and read back by ReadSealKey; SealArchive signs the current head and
// appends the signature as an audit row of this action. FirstUnsealedRow goes through a trail,
// rebuilds the signed text of each seal row from its details and time, and compares the sealed row
// with the one the trail holds. Signing and checking share SignedText, so they agree on the bytes.
const QString kSealAction = QStringLiteral("seal");

// What a seal signs: the row, its hash and when, under a name of their own so that a signature made
// for anything else never passes as a seal.
QByteArray SignedText(const AuditHead &head, int64_t time) {
    // Seals already stored are checked against this exact text, so any change to it, even to a
    // line break, makes them fail.
    return QStringLiteral("qm471 audit seal\n%1\n%2\n").arg(head.Text()).arg(time).toUtf8();
}

const unsigned char *Bytes(const QByteArray &bytes) { return reinterpret_cast<const unsigned char *>(bytes.data()); }

std::optional<QByteArray> FromHex(const QString &text, qsizetype size) {
    // Two hex digits stand for one byte, so a 32-byte public key needs 64 characters.
    if (text.size() != 2 * size) return std::nullopt;
    for (const QChar c : text)
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f')) return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

// sodium_init gives 0 the first time, 1 when it has already run and -1 on failure, so calling this
// repeatedly is fine.
bool SodiumReady() { return sodium_init() >= 0; }

QString FileText(const std::string &path) { return PathFromBytes(path); }

}  // namespace

QString PublicKeyText(const QByteArray &publicKey) { return QString::fromLatin1(publicKey.toHex()); }

std::optional<QByteArray> ParsePublicKey(const QString &text) { return FromHex(text, crypto_sign_PUBLICKEYBYTES); }

std::string SealKeyPath() { return UserFilePath(UserFile::SealKey, {}); }

LoadedSealKey ReadSealKey(const std::string &path) {
    const QString name = FileText(path);
    const WholeFile file = ReadWholeFile(path, 4096);
    if (file.outcome == WholeFile::Outcome::kMissing)
        return {std::nullopt, name + QStringLiteral(": no seal key; `qm471-cli archive seal --new-key` makes one")};
    if (file.outcome != WholeFile::Outcome::kRead)
        return {std::nullopt, name + QStringLiteral(": ") + QString::fromStdString(WholeFileProblem(file))};
    struct stat status {};
    // The mask covers every group and other permission bit: 0600 leaves 0 and passes, while 0640
    // leaves 040 and is refused.
    if (::stat(path.c_str(), &status) != 0 || (status.st_mode & 077) != 0 || status.st_uid != ::geteuid())
        return {std::nullopt, name + QStringLiteral(": other users may read or own it; the key is not used "
                                                    "(chmod 600, as its owner)")};
    // Trimmed because MakeSealKey ends the text with a newline.
    const std::optional<QByteArray> secret =
        FromHex(QString::fromLatin1(file.bytes).trimmed(), crypto_sign_SECRETKEYBYTES);
    if (!secret || !SodiumReady()) return {std::nullopt, name + QStringLiteral(": not a seal key")};
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    // The file holds only the secret key; an Ed25519 secret key in libsodium's form contains its
    // public key, which is taken from it here.
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char *>(publicKey.data()), Bytes(*secret));
    return {SealKey{*secret, publicKey}, {}};
}

LoadedSealKey MakeSealKey(const std::string &path) {
    const QString name = FileText(path);
    if (!SodiumReady()) return {std::nullopt, QStringLiteral("the signature library cannot start")};
    SealKey key{QByteArray(crypto_sign_SECRETKEYBYTES, '\0'), QByteArray(crypto_sign_PUBLICKEYBYTES, '\0')};
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(key.publicKey.data()),
                        reinterpret_cast<unsigned char *>(key.secretKey.data()));
    const QByteArray text = key.secretKey.toHex() + '\n';
    // O_EXCL makes the open fail when the name exists, so an existing key is not overwritten. The
    // mode gives group and others nothing, as ReadSealKey demands.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        return {std::nullopt, name + (error == EEXIST ? QStringLiteral(": a seal key is there already; it is kept")
                                                      : QStringLiteral(": ") + QString::fromLocal8Bit(strerror(error)))};
    }
    // A short write counts as a failure too. The file is then removed, since a partial one would
    // be refused by ReadSealKey and would also block the next attempt through O_EXCL.
    const bool written = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size() && ::fsync(fd) == 0;
    // Saved at once, because close and unlink may set errno themselves.
    const int error = errno;
    ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        return {std::nullopt, name + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(error))};
    }
    return {std::move(key), {}};
}

SealOutcome SealArchive(const Archive &archive, const SealKey &key, const Provenance &provenance) {
    SealOutcome outcome;
    try {
        // Opened before the head is read, so that the head signed is still the last row when the
        // seal row is appended.
        WriteTransaction transaction(archive);
        const QSqlDatabase database = archive.Database();
        outcome.sealed = AuditChainHead(database);
        QByteArray signature(crypto_sign_BYTES, '\0');
        // The time signed must be the one stored in the seal row, as FirstUnsealedRow rebuilds the
        // text from the row's provenance.
        const QByteArray text = SignedText(outcome.sealed, provenance.time);
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, Bytes(text),
                             static_cast<unsigned long long>(text.size()), Bytes(key.secretKey));
        AuditEntry entry;
        entry.provenance = provenance;
        entry.action = kSealAction;
        entry.details = DetailsText({{"row", static_cast<qint64>(outcome.sealed.row)},
                                     {"head", outcome.sealed.hash},
                                     {"public_key", PublicKeyText(key.publicKey)},
                                     {"signature", QString::fromLatin1(signature.toHex())}});
        // The seal is a row of its own and moves the head on: sealing a trail of 5 rows signs row
        // 5, and the new head is row 6.
        outcome.head = HeadOf(AppendAudit(database, entry));
        transaction.Commit();
    } catch (const ArchiveFailure &failure) {
        // `sealed` may already be filled at this point, so whether a seal was made is told by the
        // problem alone.
        outcome.problem = failure.reason;
    }
    return outcome;
}

SealOutcome SealIfChosen(const Archive &archive, bool sealing, const Provenance &provenance) {
    // Not sealing by choice gives an empty problem, just as a successful seal does.
    if (!sealing) return {};
    const LoadedSealKey key = ReadSealKey(SealKeyPath());
    if (!key.key) return {QStringLiteral("not sealed: ") + key.problem, {}, {}};
    SealOutcome outcome = SealArchive(archive, *key.key, provenance);
    if (!outcome.problem.isEmpty())
        outcome.problem = QStringLiteral("not sealed: %1 (%2)").arg(outcome.problem, ArchiveLocationText(archive.Location()));
    return outcome;
}

// Gives the first problem found, or nothing when there is at least one seal and each one passes.
// The trail must be complete and in order from row 1, because row N is looked up at index N - 1.
// Stored hashes are compared as they stand; the chain is not recomputed here.
std::optional<QString> FirstUnsealedRow(const std::vector<AuditEntry> &trail, const QByteArray &publicKey) {
    if (!SodiumReady()) return QStringLiteral("the signature library cannot start");
    bool sealed = false;
    for (const AuditEntry &entry : trail) {
        if (entry.action != kSealAction) continue;
        const QString name = QStringLiteral("audit row %1 (seal)").arg(entry.seq);
        const QJsonObject details = QJsonDocument::fromJson(entry.details.toUtf8()).object();
        // A missing row number becomes -1, which the range check below refuses; 0 would mean the
        // empty trail.
        const AuditHead head{details["row"].toInteger(-1), details["head"].toString()};
        const std::optional<QByteArray> key = ParsePublicKey(details["public_key"].toString());
        const std::optional<QByteArray> signature =
            FromHex(details["signature"].toString(), static_cast<qsizetype>(crypto_sign_BYTES));
        // The caller's key decides, not the one named in the row; otherwise a seal made with any
        // key pair would pass.
        if (!key || *key != publicKey)
            return name + QStringLiteral(": sealed with another key (%1)").arg(details["public_key"].toString());
        const QByteArray text = SignedText(head, entry.provenance.time);
        if (!signature || crypto_sign_verify_detached(Bytes(*signature), Bytes(text),
                                                      static_cast<unsigned long long>(text.size()),
                                                      Bytes(publicKey)) != 0)
            return name + QStringLiteral(": its signature does not match what it seals");
        // The row it signed, as the trail holds it now (row 0: the empty trail).
        const bool held = head.row >= 0 && head.row < entry.seq &&
                          (head.row == 0 ? kAuditGenesisHash
                                         : trail[static_cast<std::size_t>(head.row - 1)].hash) == head.hash;
        // The sealed row must come before the seal itself, so a seal in row 6 can refer to rows 0
        // to 5; this check also comes before the lookup by index.
        if (!held)
            return name + QStringLiteral(": audit row %1 is not the row it sealed; the trail was rewritten").arg(head.row);
        sealed = true;
    }
    // A trail without seals is reported, not passed as one with nothing wrong.
    if (!sealed) return QStringLiteral("the audit trail holds no seal");
    return std::nullopt;
}
