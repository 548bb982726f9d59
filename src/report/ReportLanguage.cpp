#include "ReportLanguage.h"

#include "ProfileFile.h"
#include "UserFileLocation.h"

int ReadReportLanguage() {
    const int index = GetPrivateProfileInt(QStringLiteral("LanguageType"), QStringLiteral("reportLanguage"), 0,
                                           UserFileLocation(UserFile::Settings));
    return index == 1 ? 1 : 0;
}
