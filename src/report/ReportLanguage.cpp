// SPDX-License-Identifier: MIT
#include "report/ReportLanguage.h"

#include "platform/ProfileFile.h"
#include "platform/UserFileLocation.h"
#include "report/ReportTexts.h"
#include "ui/ToolkitLanguage.h"

// Reduces the stored setting to 0 or 1, so that 2 or -1 becomes 0, and hands an index to the
// report's texts and the toolkit together, keeping both in one language.
int ReadReportLanguage() {
    const int index = GetPrivateProfileInt(QStringLiteral("LanguageType"), QStringLiteral("reportLanguage"), 0,
                                           UserFileLocation(UserFile::Settings));
    return index == 1 ? 1 : 0;
}

void UseReportLanguage(int languageIndex) {
    SetReportLanguage(languageIndex);
    UseToolkitLanguage(languageIndex);
}
