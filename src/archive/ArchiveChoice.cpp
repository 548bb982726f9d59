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

const QString kLocationKey = QStringLiteral("location=");
const QString kArchivingKey = QStringLiteral("archiving=");
const QString kSealingKey = QStringLiteral("seal=");

ArchiveChoice DefaultChoice(const std::string &programFolder) {
    ArchiveChoice choice;
    choice.location.path = PathFromBytes(UserFilePath(UserFile::DefaultArchive, programFolder));
    return choice;
}

// "location=TEXT", "archiving=on|off" and "seal=auto|manual", one per line, any may be missing.
std::optional<ArchiveChoice> ParseChoice(const QString &text, ArchiveChoice choice) {
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(kLocationKey)) {
            const auto location = ParseArchiveLocation(line.mid(kLocationKey.size()));
            if (!location) return std::nullopt;
            choice.location = *location;
        } else if (line == kArchivingKey + QStringLiteral("on") || line == kArchivingKey + QStringLiteral("off")) {
            choice.archiving = line.endsWith(QStringLiteral("on"));
        } else if (line == kSealingKey + QStringLiteral("auto") || line == kSealingKey + QStringLiteral("manual")) {
            choice.sealing = line.endsWith(QStringLiteral("auto"));
        } else {
            return std::nullopt;
        }
    }
    return choice;
}

}  // namespace

StoredArchiveChoice ReadArchiveChoice(const std::string &programFolder) {
    const std::string file = UserFilePath(UserFile::ArchiveChoice, programFolder);
    const WholeFile stored = ReadWholeFile(file, kLongestChoice);
    if (stored.outcome == WholeFile::Outcome::kMissing) return {DefaultChoice(programFolder), {}};
    const QString name = PathFromBytes(file);
    if (stored.outcome != WholeFile::Outcome::kRead)
        return {std::nullopt, name + QStringLiteral(": ") + QString::fromStdString(WholeFileProblem(stored))};
    auto choice = ParseChoice(PathFromBytes(stored.bytes), DefaultChoice(programFolder));
    if (!choice) return {std::nullopt, name + QStringLiteral(": not a choice of archive")};
    return {std::move(choice), {}};
}

bool WriteArchiveChoice(const ArchiveChoice &choice, const std::string &programFolder, std::error_code &error) {
    const std::string text = PathToBytes(kLocationKey + ArchiveLocationText(choice.location) + u'\n' + kArchivingKey +
                                         (choice.archiving ? QStringLiteral("on") : QStringLiteral("off")) + u'\n' +
                                         (choice.sealing ? kSealingKey + QStringLiteral("auto\n") : QString()));
    return WriteFileAtomically(UserFilePath(UserFile::ArchiveChoice, programFolder),
                               std::span(reinterpret_cast<const uint8_t *>(text.data()), text.size()), error);
}
