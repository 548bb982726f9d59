#include "UserFileLocation.h"

#include "ExeFolder.h"
#include "PathBytes.h"

QString UserFileLocation(UserFile file) {
    const QString folder = ExeFolder();
    // No folder at all: answer nothing rather than a path relative to the working folder.
    if (folder.isEmpty()) return {};
    return PathFromBytes(UserFilePath(file, PathToBytes(folder)));
}
