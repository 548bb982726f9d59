// SPDX-License-Identifier: MIT
#include "platform/UserFileLocation.h"

#include "platform/ExeFolder.h"
#include "platform/PathBytes.h"

QString UserFileLocation(UserFile file) {
    const QString folder = ExeFolder();
    // No folder at all: answer nothing rather than a path relative to the working folder.
    if (folder.isEmpty()) return {};
    return PathFromBytes(UserFilePath(file, PathToBytes(folder)));
}
