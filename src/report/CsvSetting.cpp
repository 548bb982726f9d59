// SPDX-License-Identifier: MIT
#include "report/CsvSetting.h"

#include "platform/ProfileFile.h"
#include "platform/UserFileLocation.h"
#include "report/ReportTexts.h"

namespace {

// Keeps the choice of a CSV's decimal mark in the user's settings file, as 1 for comma and 0 for
// point.
const QString kSection = QStringLiteral("Report");
const QString kKey = QStringLiteral("csvDecimalComma");

}  // namespace

bool ReadCsvDecimalComma() {
    const int stored = GetPrivateProfileInt(kSection, kKey, -1, UserFileLocation(UserFile::Settings));
    // Any other number, including the default -1, leaves the choice to the report's language.
    return stored == 0 || stored == 1 ? stored == 1 : ReportInFrench();
}

void WriteCsvDecimalComma(bool comma) {
    WritePrivateProfileString(kSection, kKey, comma ? QStringLiteral("1") : QStringLiteral("0"),
                              UserFileLocation(UserFile::Settings));
}
