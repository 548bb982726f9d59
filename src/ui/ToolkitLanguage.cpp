// SPDX-License-Identifier: MIT
#include "ui/ToolkitLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

// Swaps Qt's French translator in or out of the application. An unknown index returns before the
// installed translator is touched; otherwise the old one is removed first, so at most one from
// here is installed, and English simply means none.
void UseToolkitLanguage(int languageIndex) {
    static QPointer<QTranslator> installed;
    if (languageIndex != 0 && languageIndex != 1) return;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (languageIndex == 0) return;
    auto *french = new QTranslator(QCoreApplication::instance());
    if (!french->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete french;
        return;
    }
    QCoreApplication::installTranslator(french);
    // Remembered only after a successful load. The old translator is already deleted, so after a
    // failed load the QPointer stays null.
    installed = french;
}
