// The folder of the running executable: every file the program opens beside itself is found here.
#pragma once

#include <QString>

// The path cut after its last separator, the separator kept: "/opt/logger/qm471" gives "/opt/logger/".
QString CutAfterLastSeparator(const QString &path);

// ExeFolder ends with "/".
QString ExeFolder();

// Lets tests put the program's files in a folder of their own; an empty text restores the real one.
void SetExeFolderForTesting(const QString &folder);
