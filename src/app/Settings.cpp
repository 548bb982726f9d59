// SPDX-License-Identifier: MIT
#include "app/Settings.h"

#include <filesystem>
#include <system_error>

#include "platform/PathBytes.h"
#include "platform/ProfileFile.h"
#include "platform/UserFileLocation.h"

namespace {
const QString kSection = QStringLiteral("LanguageType");
const QString kLoggerKey = QStringLiteral("LoggerLanguage");
const QString kReportKey = QStringLiteral("reportLanguage");
}  // namespace

QString SettingsPath() { return UserFileLocation(UserFile::Settings); }

int ReadLanguageSetting(const QString &path) {
    // Asked of the system by the name's bytes: Qt would not find a file in a folder whose name is
    // not UTF-8, and the stored choice would be overwritten at every start.
    std::error_code error;
    if (!std::filesystem::exists(PathToBytes(path), error)) {
        WritePrivateProfileString(kSection, kLoggerKey, QStringLiteral("0"), path);
        WritePrivateProfileString(kSection, kReportKey, QStringLiteral("0"), path);
    }
    return GetPrivateProfileInt(kSection, kLoggerKey, 0, path);
}

void WriteLanguageSetting(const QString &path, int index) {
    const QString text = QString::number(index);
    WritePrivateProfileString(kSection, kLoggerKey, std::nullopt, path);
    WritePrivateProfileString(kSection, kLoggerKey, text, path);
    WritePrivateProfileString(kSection, kReportKey, std::nullopt, path);
    WritePrivateProfileString(kSection, kReportKey, text, path);
}
