// SPDX-License-Identifier: MIT
#include "web/PasswordFile.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <system_error>

#include "files/AtomicFile.h"
#include "files/WholeFile.h"
#include "platform/PathBytes.h"

namespace {

// Keeps user names and password hashes in a text file and checks passwords against them with
// libsodium. Reading looks at the file's owner and mode, then at its form line by line, and gives
// either the hashes or a problem, not both. Setting a password reads the whole table, changes one
// entry and writes everything back in one step. Checking works on a table read earlier, so a
// change to the file counts only once it is read again. The limit here is 1048576 bytes.
constexpr std::size_t kMaxFileBytes = 1 << 20;

bool SodiumReady() {
    // sodium_init gives 0 the first time, 1 when it was already done and -1 on failure. The answer
    // is kept, a failure too, until the program ends.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray NewHash(const QByteArray &password) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.constData(), static_cast<unsigned long long>(password.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    // The hash is a zero-terminated string with its random salt inside, so the same password
    // hashes differently each time. Callers see a failure as an empty array.
    return QByteArray(hash);
}

// What an unknown user's password is checked against, so that it takes as long as a known one's.
const QByteArray &StandInHash() {
    static const QByteArray hash = NewHash(QByteArrayLiteral("no such user"));
    return hash;
}

QString Named(const QString &path, const QString &reason) { return path + QStringLiteral(": ") + reason; }

}  // namespace

bool ValidUserName(const QString &name) {
    // The colon is left out because it ends the name in the password file.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    return form.match(name).hasMatch();
}

PasswordTable ReadPasswordFile(const QString &path) {
    PasswordTable table;
    const std::string bytes = PathToBytes(path);
    struct stat status {};
    // A symbolic link is followed, so the owner and mode tested are those of the file it points
    // to.
    if (::stat(bytes.c_str(), &status) != 0)
        return {Named(path, QString::fromStdString(std::generic_category().message(errno))), {}};
    if (status.st_uid != ::geteuid()) return {Named(path, QStringLiteral("another user owns it")), {}};
    // The group's and the others' bits together: 0600 & 077 is 0 and passes, 0640 & 077 is 040 and
    // is refused.
    if ((status.st_mode & 077) != 0)
        return {Named(path, QStringLiteral("others may read or write it (chmod 600 %1)").arg(path)), {}};
    const WholeFile file = ReadWholeFile(bytes, kMaxFileBytes);
    if (file.outcome != WholeFile::Outcome::kRead)
        return {Named(path, QString::fromStdString(WholeFileProblem(file))), {}};
    int number = 0;
    for (const QByteArray &line : QByteArray::fromStdString(file.bytes).split('\n')) {
        // Blank lines count too, so the number in a refusal is the one an editor shows.
        ++number;
        if (line.trimmed().isEmpty()) continue;
        const qsizetype colon = line.indexOf(':');
        const QString user = QString::fromUtf8(line.left(colon));
        const QByteArray hash = line.mid(colon + 1);
        // Only the start of the hash is tested here; the rest is left to libsodium when a password
        // is checked.
        if (colon < 0 || !ValidUserName(user) || !hash.startsWith("$argon2"))
            return {Named(path, QStringLiteral("line %1 is not NAME:HASH").arg(number)), {}};
        // When a name stands on two lines, the later one counts.
        table.hashes[user] = hash;
    }
    return table;
}

QString SetUserPassword(const QString &path, const QString &user, const QByteArray &password) {
    if (!ValidUserName(user))
        return QStringLiteral("%1 is not a user name (letters, digits, \".\", \"_\", \"-\")").arg(user);
    if (!SodiumReady()) return QStringLiteral("libsodium cannot be started");
    const std::string bytes = PathToBytes(path);
    PasswordTable table;
    // O_EXCL makes looking and creating one step, and a new file has mode 0600 from its first
    // moment, before any hash is in it.
    const int created = ::open(bytes.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (created >= 0) {
        ::close(created);
    } else if (errno == EEXIST) {
        // A file that exists must pass every check of a normal read. One bad line stops the
        // change, since writing the table back would lose that line.
        table = ReadPasswordFile(path);
        if (!table.problem.isEmpty()) return table.problem;
    } else {
        return Named(path, QString::fromStdString(std::generic_category().message(errno)));
    }
    const QByteArray hash = NewHash(password);
    if (hash.isEmpty()) return QStringLiteral("the password could not be hashed (out of memory)");
    table.hashes[user] = hash;
    QByteArray text;
    // The whole file is made anew from the map, sorted by name, so blank lines are gone after a
    // change.
    for (const auto &[name, stored] : table.hashes) text += name.toUtf8() + ':' + stored + '\n';
    std::error_code error;
    if (!WriteFileAtomically(
            bytes,
            std::span(reinterpret_cast<const uint8_t *>(text.constData()), static_cast<std::size_t>(text.size())),
            error))
        return Named(path, QString::fromStdString(error.message()));
    return {};
}

bool PasswordMatches(const PasswordTable &table, const QString &user, const QByteArray &password) {
    if (!SodiumReady()) return false;
    const auto found = table.hashes.find(user);
    const QByteArray &hash = found == table.hashes.end() ? StandInHash() : found->second;
    const bool matches = crypto_pwhash_str_verify(hash.constData(), password.constData(),
                                                  static_cast<unsigned long long>(password.size())) == 0;
    return matches && found != table.hashes.end();
}
