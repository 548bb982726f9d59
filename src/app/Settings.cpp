#include "Settings.h"

#include <QFileInfo>

#include "ProfileFile.h"
#include "UserFileLocation.h"

namespace {
const QString kSection = QStringLiteral("LanguageType");
const QString kLoggerKey = QStringLiteral("LoggerLanguage");
const QString kReportKey = QStringLiteral("reportLanguage");
}  // namespace

QString SettingsPath() { return UserFileLocation(UserFile::Settings); }

int ReadLanguageSetting(const QString &path) {
    if (!QFileInfo::exists(path)) {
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
