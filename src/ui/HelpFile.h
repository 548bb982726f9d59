// SPDX-License-Identifier: MIT
// Help: the document of the chosen interface language.
#pragma once

#include <QString>
#include <cstdint>

// A page of the manual of a language (0 English, 1 French), in the folder "help" beside the
// executable; empty for any other index.
QString ManualPage(int32_t language, const QString &page = QStringLiteral("index.html"));

// One page of the manual of a language ("chart.html"), in the desktop's browser, or in the
// program's own viewer when none could open it.
void OpenManual(int32_t language, const QString &page);

// help_english.chm / help_french.chm beside the executable when present (and something opens it);
// otherwise the manual of the language at `page`, the page of the window asking. Opens nothing
// while no language is chosen.
void OpenHelpFile(const QString &page);
