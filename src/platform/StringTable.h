// SPDX-License-Identifier: MIT
// The program's texts by name, in the interface language last set.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "platform/TextId.h"

constexpr int kLanguageEnglishUK = 2057;
constexpr int kLanguageFrench = 1036;

// Sets the language every later lookup answers in. A French identifier of any country finds the
// French table; an identifier with no table leaves lookups in the language they were in.
void SetInterfaceLanguage(int languageId);

// The text, or nothing when the table has none. English until a language is set.
std::optional<QString> LoadText(TextId id);

// The text, or an empty one when the table has none.
QString Text(TextId id);

// The numbers present in a language's table, for checks that both tables are complete.
QList<int> TextNumbers(int languageId);
