// Help: the document of the chosen interface language.
#pragma once

#include <QString>
#include <cstdint>

// The front page of the manual of a language (0 English, 1 French), in the folder "help" beside
// the executable; empty for any other index.
QString ManualPage(int32_t language);

// help_english.chm / help_french.chm beside the executable when present; otherwise the manual of
// the language in the desktop's browser, or in the program's own viewer where none can be started.
// Opens nothing while no language is chosen.
void OpenHelpFile();
