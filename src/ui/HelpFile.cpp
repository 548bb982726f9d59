// SPDX-License-Identifier: MIT
#include "ui/HelpFile.h"

#include <QFileInfo>

#include "platform/ExeFolder.h"
#include "platform/Language.h"
#include "ui/HelpViewer.h"
#include "ui/Shell.h"

// Finds the help document for a language and hands it to ShellExecute, with fallbacks in order:
// the compiled help file beside the executable, then the HTML manual page, then the program's own
// viewer. Each fallback travels as the request's failure callback, so it may run after the
// function here has returned.
QString ManualPage(int32_t language, const QString &page) {
    switch (language) {
    case 0: return ExeFolder() + QStringLiteral("help/en/") + page;
    case 1: return ExeFolder() + QStringLiteral("help/fr/") + page;
    default: return {};
    }
}

void OpenManual(int32_t language, const QString &page) {
    const QString manual = ManualPage(language, page);
    if (manual.isEmpty()) return;
    ShellExecute({ShellRequest::Kind::OpenDocument, manual, {}, ExeFolder(),
                  [manual, language] { ShowHelpViewer(manual, language); }});
}

void OpenHelpFile(const QString &page) {
    // Copied once, so a fallback that runs later still opens the manual in the language that was
    // chosen when help was asked for.
    const int32_t language = languageIndex;
    const QString compiled = HelpFileName(language);
    if (compiled.isEmpty()) return;
    const QString folder = ExeFolder();
    if (!QFileInfo::exists(folder + compiled)) {
        OpenManual(language, page);
        return;
    }
    ShellExecute({ShellRequest::Kind::OpenDocument, folder + compiled, {}, folder,
                  [language, page] { OpenManual(language, page); }});
}
