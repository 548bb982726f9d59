// SPDX-License-Identifier: MIT
// Text that comes from a logger or a file (a description, a file name) shown to a person: it may
// hold anything its 18 UTF-16 units can, a terminal's control sequences and line breaks included.
#pragma once

#include <QString>

// A unit of a surrogate pair without its other half becomes U+FFFD, on its own: never merged with
// the unit after it into another character, as a naive decoder (SQLite's) would.
QString ValidUtf16(const QString &text);

// ValidUtf16, with every control character written out instead of acting on the terminal: "\n",
// "\r", "\t", "\x1b" (C0, DEL and C1 controls), "\u202e" (the marks and overrides that reorder text).
QString TerminalText(const QString &text);
