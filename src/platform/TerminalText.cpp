// SPDX-License-Identifier: MIT
#include "platform/TerminalText.h"

namespace {

// Makes text fit to show in two steps: ValidUtf16 replaces lone surrogates, then TerminalText
// walks the result and spells out control and reordering units. That walk can go unit by unit
// because no unit it escapes is a surrogate, so valid pairs pass through whole.
bool ReordersText(char16_t unit) {
    return unit == 0x061C || unit == 0x200E || unit == 0x200F || (unit >= 0x202A && unit <= 0x202E) ||
           (unit >= 0x2066 && unit <= 0x2069);
}

}  // namespace

QString ValidUtf16(const QString &text) {
    QString valid;
    valid.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        // Both halves are copied together and the index moves past the low one, so it is not
        // judged alone on the next round.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            valid += unit;
            valid += text[++i];
        } else {
            valid += unit.isSurrogate() ? QChar(QChar::ReplacementCharacter) : unit;
        }
    }
    return valid;
}

QString TerminalText(const QString &text) {
    QString shown;
    for (const QChar c : ValidUtf16(text)) {
        const char16_t unit = c.unicode();
        if (unit == u'\n')
            shown += QStringLiteral("\\n");
        else if (unit == u'\r')
            shown += QStringLiteral("\\r");
        else if (unit == u'\t')
            shown += QStringLiteral("\\t");
        else if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F))
            shown += QStringLiteral("\\x%1").arg(unit, 2, 16, QLatin1Char('0'));
        else if (ReordersText(unit))
            shown += QStringLiteral("\\u%1").arg(unit, 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}
