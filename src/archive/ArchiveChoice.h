// SPDX-License-Identifier: MIT
// The user's choice of archive, shared by every program: where it lives and whether downloads are
// archived. Kept in the file UserFilePath(UserFile::ArchiveChoice) places; until the user chooses,
// downloads are archived in the SQLite file UserFilePath(UserFile::DefaultArchive).
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <system_error>

#include "archive/ArchiveLocation.h"

struct ArchiveChoice {
    ArchiveLocation location;
    bool archiving = true;  // downloads are archived as they are saved
    bool sealing = false;   // each archiving is followed by a seal with the user's key (ArchiveSeal.h)
};

struct StoredArchiveChoice {
    std::optional<ArchiveChoice> choice;  // none when the stored choice cannot be read
    QString problem;                      // then: why, one line naming the file
};

// `programFolder` ends with "/", as UserFilePath wants it.
StoredArchiveChoice ReadArchiveChoice(const std::string &programFolder);

// Stores the choice for every program. A PostgreSQL password is never written down: libpq finds it
// in ~/.pgpass or PGPASSWORD.
bool WriteArchiveChoice(const ArchiveChoice &choice, const std::string &programFolder, std::error_code &error);
