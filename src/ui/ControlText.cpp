// SPDX-License-Identifier: MIT
#include "ui/ControlText.h"

// Copies the text character by character, dropping each marking ampersand and keeping what follows
// it: "Save && &Quit" becomes "Save & Quit".
QString LabelDisplayText(const QString &text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;  // "&&" → "&", "&x" → "x"
        else if (text[i] == QLatin1Char('&')) continue;               // a trailing "&" marks nothing
        shown += text[i];
    }
    return shown;
}
