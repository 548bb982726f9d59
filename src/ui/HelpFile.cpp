#include "HelpFile.h"

#include "ExeFolder.h"
#include "Language.h"
#include "Shell.h"

void OpenHelpFile() {
    const QString help = HelpFileName(languageIndex);
    if (!help.isEmpty()) ShellExecute({ShellRequest::Kind::OpenDocument, ExeFolder() + help, {}, ExeFolder()});
}
