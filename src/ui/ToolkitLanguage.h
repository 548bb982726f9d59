// SPDX-License-Identifier: MIT
// Qt's own texts (the file dialog, message-box buttons, its overwrite question) in the interface
// language.
#pragma once

// 0: English, Qt's own; 1: French, from Qt's installed translations (English stays when they are
// missing); any other index changes nothing.
void UseToolkitLanguage(int languageIndex);
