#include "HelpFile.h"

#include <QFileInfo>

#include "ExeFolder.h"
#include "HelpViewer.h"
#include "Language.h"
#include "Shell.h"

QString ManualPage(int32_t language) {
    switch (language) {
    case 0: return ExeFolder() + QStringLiteral("help/en/index.html");
    case 1: return ExeFolder() + QStringLiteral("help/fr/index.html");
    default: return {};
    }
}

void OpenHelpFile() {
    const QString compiled = HelpFileName(languageIndex);
    if (compiled.isEmpty()) return;
    const QString folder = ExeFolder();
    if (QFileInfo::exists(folder + compiled) &&
        ShellExecute({ShellRequest::Kind::OpenDocument, folder + compiled, {}, folder}))
        return;
    const QString manual = ManualPage(languageIndex);
    if (ShellExecute({ShellRequest::Kind::OpenDocument, manual, {}, folder})) return;
    ShowHelpViewer(manual, languageIndex);
}
