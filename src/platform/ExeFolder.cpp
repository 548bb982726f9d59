#include "ExeFolder.h"

#include <QCoreApplication>

namespace {
QString testFolder;
}

QString CutAfterLastSeparator(const QString &path) {
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    return cut < 0 ? QString() : path.left(cut + 1);
}

QString ExeFolder() {
    if (!testFolder.isEmpty()) return testFolder;
    return CutAfterLastSeparator(QCoreApplication::applicationFilePath());
}

void SetExeFolderForTesting(const QString &folder) { testFolder = folder; }
