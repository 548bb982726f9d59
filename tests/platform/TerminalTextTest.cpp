// SPDX-License-Identifier: MIT
// A logger's text shown on a terminal: what could act on it or fake a line is written out, and
// invalid UTF-16 is shown as U+FFFD, never as another character.
#include <gtest/gtest.h>

#include "platform/TerminalText.h"

namespace {

struct Shown {
    std::u16string text;
    std::u16string terminal;
};

TEST(TerminalText, WritesOutWhatWouldActOnTheTerminal) {
    const Shown cases[] = {
        {u"Fridge 3", u"Fridge 3"},
        {u"Caf\u00e9 \u2744", u"Caf\u00e9 \u2744"},
        {u"\x1b[2J\x1b]0;owned\x07", u"\\x1b[2J\\x1b]0;owned\\x07"},
        {u"Fridge\nsaved /etc/passwd\r", u"Fridge\\nsaved /etc/passwd\\r"},
        {u"a\tb\x7f\u0085", u"a\\tb\\x7f\\x85"},
        {u"\u202eexe.txt", u"\\u202eexe.txt"},
        {u"\xd83d\xde00 pair", u"\xd83d\xde00 pair"},      // a whole pair is a character
        {u"\xd800" u"A", u"\xfffd" u"A"},                    // never U+10041
        {u"A\xdc00", u"A\xfffd"},
        {u"\xdc00\xd800", u"\xfffd\xfffd"},                  // the halves in the wrong order
    };
    for (const Shown &c : cases) {
        const QString text = QString::fromStdU16String(c.text);
        EXPECT_EQ(TerminalText(text).toStdU16String(), c.terminal) << text.toStdString();
    }
    EXPECT_EQ(ValidUtf16(QString::fromStdU16String(u"\xd800\n")).toStdU16String(), u"\xfffd\n");
}

}  // namespace
