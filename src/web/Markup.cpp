// SPDX-License-Identifier: MIT
#include "web/Markup.h"

namespace {

// XML 1.0's characters: tab, line feed, carriage return, U+0020-U+D7FF, U+E000-U+FFFD and the
// planes above, as whole surrogate pairs.
bool XmlCharacter(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

QString Escaped(const QString &text) {
    QString out;
    // An eighth more than the text, so that a text with few characters to escape seldom makes the
    // string grow.
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        // Pairs are taken whole before the switch, where each half alone would become U+FFFD.
        // U+1F600 is stored as D83D DE00 and both units are copied; a D83D that ends the text
        // falls through and is replaced.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += unit;
            out += text[++i];
            continue;
        }
        switch (unit.unicode()) {
            case '&':
                out += QStringLiteral("&amp;");
                break;
            case '<':
                out += QStringLiteral("&lt;");
                break;
            case '>':
                out += QStringLiteral("&gt;");
                break;
            case '"':
                out += QStringLiteral("&quot;");
                break;
            case '\'':
                out += QStringLiteral("&#39;");
                break;
            default:
                // A surrogate that gets here has lost its partner. A control character such as
                // U+0007 is replaced as well, while a tab or a line feed stays.
                out += unit.isSurrogate() || !XmlCharacter(unit.unicode()) ? QChar(QChar::ReplacementCharacter) : unit;
        }
    }
    return out;
}
