// SPDX-License-Identifier: MIT
#include "archive/ArchiveChoice.h"

#include <QStringList>
#include <cstdint>
#include <span>

#include "files/AtomicFile.h"
#include "files/UserFiles.h"
#include "files/WholeFile.h"
#include "platform/PathBytes.h"

namespace {

// Far more than two lines of a location ever take; a bigger file is not a stored choice.
constexpr std::size_t kLongestChoice = 64 * 1024;

// Each key includes its "=", so startsWith matches the whole key and what follows its length is
// the value. Reading and writing share these constants.
const QString kLocationKey = QStringLiteral("location=");
const QString kArchivingKey = QStringLiteral("archiving=");
const QString kSealingKey = QStringLiteral("seal=");
const QString kStatementTimeoutKey = QStringLiteral("statement-timeout=");
const QString kLockTimeoutKey = QStringLiteral("lock-timeout=");

// A whole number of seconds from 1 to a day.
std::optional<int> Seconds(const QString &text) {
    // toInt clears the flag for empty text, for anything but a number and for one too big for an
    // int. "86400" is accepted, "0" and "86401" are not.
    bool number = false;
    const int seconds = text.toInt(&number);
    if (!number || seconds < 1 || seconds > 86400) return std::nullopt;
    return seconds;
}

// Sets only the path; archiving on and sealing off come from the initialisers of ArchiveChoice.
ArchiveChoice DefaultChoice(const std::string &programFolder) {
    ArchiveChoice choice;
    choice.location.path = PathFromBytes(UserFilePath(UserFile::DefaultArchive, programFolder));
    return choice;
}

// "location=TEXT", "archiving=on|off", "seal=auto|manual", "statement-timeout=SECONDS" and
// "lock-timeout=SECONDS", one per line, any may be missing.
std::optional<ArchiveChoice> ParseChoice(const QString &text, ArchiveChoice choice) {
    // Collected apart from the choice because a location line replaces choice.location as a whole,
    // limits included. Stored at the end, they survive in any line order: "lock-timeout=5" counts
    // even when it stands before "location=".
    ArchiveLimits limits;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(kStatementTimeoutKey) || line.startsWith(kLockTimeoutKey)) {
            const bool statement = line.startsWith(kStatementTimeoutKey);
            const auto seconds = Seconds(line.mid((statement ? kStatementTimeoutKey : kLockTimeoutKey).size()));
            // One bad value rejects the whole file instead of quietly falling back to a default
            // the user did not choose.
            if (!seconds) return std::nullopt;
            (statement ? limits.statementSeconds : limits.lockSeconds) = *seconds;
            continue;
        }
        if (line.startsWith(kLocationKey)) {
            const auto location = ParseArchiveLocation(line.mid(kLocationKey.size()));
            if (!location) return std::nullopt;
            choice.location = *location;
        } else if (line == kArchivingKey + QStringLiteral("on") || line == kArchivingKey + QStringLiteral("off")) {
            choice.archiving = line.endsWith(QStringLiteral("on"));
        } else if (line == kSealingKey + QStringLiteral("auto") || line == kSealingKey + QStringLiteral("manual")) {
            choice.sealing = line.endsWith(QStringLiteral("auto"));
        } else {
            // An unknown key or value is refused too, so a line added to the format makes programs
            // with this parser reject the file.
            return std::nullopt;
        }
    }
    choice.location.limits = limits;
    return choice;
}

// The limits that differ from the defaults, so that a later program's defaults apply to the rest.
QString LimitLines(const ArchiveLimits &limits) {
    // Stays empty when both limits are the defaults; the parser then fills them in from
    // ArchiveLimits.
    QString lines;
    const ArchiveLimits defaults;
    if (limits.statementSeconds != defaults.statementSeconds)
        lines += kStatementTimeoutKey + QString::number(limits.statementSeconds) + u'\n';
    if (limits.lockSeconds != defaults.lockSeconds)
        lines += kLockTimeoutKey + QString::number(limits.lockSeconds) + u'\n';
    return lines;
}

}  // namespace

// Only a missing file means the defaults. One that cannot be read or parsed gives no choice and a
// problem, so that downloads do not go to the default archive against the user's stored wish.
StoredArchiveChoice ReadArchiveChoice(const std::string &programFolder) {
    const std::string file = UserFilePath(UserFile::ArchiveChoice, programFolder);
    const WholeFile stored = ReadWholeFile(file, kLongestChoice);
    if (stored.outcome == WholeFile::Outcome::kMissing) return {DefaultChoice(programFolder), {}};
    const QString name = PathFromBytes(file);
    if (stored.outcome != WholeFile::Outcome::kRead)
        return {std::nullopt, name + QStringLiteral(": ") + QString::fromStdString(WholeFileProblem(stored))};
    // Parsing starts from the defaults, so a key without a line keeps its default value.
    auto choice = ParseChoice(PathFromBytes(stored.bytes), DefaultChoice(programFolder));
    if (!choice) return {std::nullopt, name + QStringLiteral(": not a choice of archive")};
    return {std::move(choice), {}};
}

bool WriteArchiveChoice(const ArchiveChoice &choice, const std::string &programFolder, std::error_code &error) {
    // The seal line is written only when sealing is on; without it the parser keeps the default,
    // off. ParseChoice must accept each line produced here, or the next read fails.
    const std::string text = PathToBytes(kLocationKey + ArchiveLocationText(choice.location) + u'\n' + kArchivingKey +
                                         (choice.archiving ? QStringLiteral("on") : QStringLiteral("off")) + u'\n' +
                                         (choice.sealing ? kSealingKey + QStringLiteral("auto\n") : QString()) +
                                         LimitLines(choice.location.limits));
    return WriteFileAtomically(UserFilePath(UserFile::ArchiveChoice, programFolder),
                               std::span(reinterpret_cast<const uint8_t *>(text.data()), text.size()), error);
}
