// SPDX-License-Identifier: MIT
#include "platform/Language.h"

// Keeps the shared language index; HelpFileName goes by its argument and does not read it.
int32_t languageIndex = 0;

QString HelpFileName(int32_t index) {
    switch (index) {
    case 0: return QStringLiteral("help_english.chm");
    case 1: return QStringLiteral("help_french.chm");
    default: return {};
    }
}
