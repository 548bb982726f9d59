// SPDX-License-Identifier: MIT
// An open archive: one Qt SQL connection of its own, on the archive's schema.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <memory>

#include "archive/ArchiveLocation.h"

class Archive {
public:
    Archive(const ArchiveLocation &location, const QString &connectionName);
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;
    ~Archive();

    const ArchiveLocation &Location() const { return m_location; }
    ArchiveEngine Engine() const { return m_location.engine; }
    QSqlDatabase Database() const;

private:
    ArchiveLocation m_location;
    QString m_connectionName;
};

struct OpenedArchive {
    std::unique_ptr<Archive> archive;  // none when it could not be opened
    QString problem;                   // then: why, one line
};

// Opens the archive and brings it to this program's schema, creating it in an empty database. An
// archive of a newer program, a database that holds something else, a damaged file or a server
// that cannot be reached is refused and left as it was. Needs a QCoreApplication (Qt loads the
// engines' drivers as plugins).
OpenedArchive OpenArchive(const ArchiveLocation &location);
