// SPDX-License-Identifier: MIT
// The chart program's language: reportLanguage of the suite's Setup.ini (beside the executable while
// its folder is writable), which the main program keeps equal to its own choice.
#pragma once

// 0 English, 1 French; anything else, or no file or key, reads as English.
int ReadReportLanguage();

// The program's own texts and Qt's (its file and print dialogs, their buttons) in that language.
void UseReportLanguage(int languageIndex);
