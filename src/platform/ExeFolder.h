// SPDX-License-Identifier: MIT
// The folder of the running executable: every file the program opens beside itself is found here.
#pragma once

#include <QString>

// The path cut after its last separator, the separator kept: "/opt/logger/qm471" gives "/opt/logger/".
QString CutAfterLastSeparator(const QString &path);

// The folder of the executable's real path (symbolic links resolved), ending with "/". Taken from
// the bytes the system gives, so any folder name works: names that are not UTF-8 are carried as
// PathBytes.h describes. Empty when the system does not tell where the executable is.
QString ExeFolder();

// Lets tests put the program's files in a folder of their own; an empty text restores the real one.
void SetExeFolderForTesting(const QString &folder);
