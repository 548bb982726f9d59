// SPDX-License-Identifier: MIT
// The interface language the user chose: 0 English, 1 French, any other value none.
#pragma once

#include <QString>
#include <cstdint>

extern int32_t languageIndex;

// The help document of a language index, or an empty text when the index names no language.
QString HelpFileName(int32_t index);
