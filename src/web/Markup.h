// SPDX-License-Identifier: MIT
// Text from the archive (a logger's description, a user's or a computer's name, an audit row's
// details) put into HTML or SVG: it can never open an element, an attribute or an entity, and a
// character XML cannot carry becomes U+FFFD instead of breaking the page.
#pragma once

#include <QString>

// For element content and for attribute values in double or single quotes.
QString Escaped(const QString &text);
