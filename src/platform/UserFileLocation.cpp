#include "UserFileLocation.h"

#include <QFile>

#include "ExeFolder.h"

QString UserFileLocation(UserFile file) {
    const QString folder = ExeFolder();
    // No folder at all: answer nothing rather than a path relative to the working folder.
    if (folder.isEmpty()) return {};
    return QFile::decodeName(UserFilePath(file, QFile::encodeName(folder).toStdString()).c_str());
}
