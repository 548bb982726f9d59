#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ProfileFile.h"

namespace {

QString Read(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

void Write(const QString &path, const QString &content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.toUtf8());
}

TEST(ProfileUpdate, EditsOnlyTheKeyItIsGiven) {
    struct Case {
        const char *name;
        QString before;
        QString section, key;
        std::optional<QString> value;
        QString after;
    };
    const Case cases[] = {
        {"creates section and key in an empty file", "", "LanguageType", "LoggerLanguage", "0",
         "[LanguageType]\r\nLoggerLanguage=0\r\n"},
        {"replaces a value, names compare without case", "[languagetype]\r\nloggerlanguage=1\r\nOther=x\r\n",
         "LanguageType", "LoggerLanguage", "0", "[languagetype]\r\nLoggerLanguage=0\r\nOther=x\r\n"},
        {"no value removes the key", "[LanguageType]\r\nLoggerLanguage=1\r\nreportLanguage=1\r\n", "LanguageType",
         "LoggerLanguage", std::nullopt, "[LanguageType]\r\nreportLanguage=1\r\n"},
        {"removing a missing key changes nothing", "; note\n[A]\nk=v\n", "LanguageType", "LoggerLanguage",
         std::nullopt, "; note\n[A]\nk=v\n"},
        {"a new key goes at the end of its section, before blank lines", "[A]\nk=v\n\n[B]\nj=w\n", "A", "n", "1",
         "[A]\nk=v\nn=1\n\n[B]\nj=w\n"},
        {"a new section goes at the end, other lines untouched", "[B]\n  j = w  \n; comment\n", "A", "n", "1",
         "[B]\n  j = w  \n; comment\n[A]\nn=1\n"},
        {"the same key in another section is not touched", "[B]\nLoggerLanguage=7\n[LanguageType]\n", "LanguageType",
         "LoggerLanguage", "1", "[B]\nLoggerLanguage=7\n[LanguageType]\nLoggerLanguage=1\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ProfileUpdate(c.before, c.section, c.key, c.value), c.after) << c.name;
    }
}

TEST(ProfileLookup, FindsTrimmedValuesInTheirSectionOnly) {
    const QString content = QStringLiteral("[B]\nkey=other\n[LanguageType]\r\n  LoggerLanguage =  1 \r\nempty=\r\n");
    EXPECT_EQ(ProfileLookup(content, "languagetype", "LOGGERLANGUAGE"), QStringLiteral("1"));
    EXPECT_EQ(ProfileLookup(content, "LanguageType", "empty"), QString());
    EXPECT_EQ(ProfileLookup(content, "LanguageType", "key"), std::nullopt);
    EXPECT_EQ(ProfileLookup(content, "Missing", "key"), std::nullopt);
}

TEST(ProfileValueToInt, TakesSignAndLeadingDigits) {
    const std::pair<const char *, int> cases[] = {
        {"0", 0}, {"1", 1}, {"-1", -1}, {"  +12", 12}, {"7abc", 7}, {"abc", 0}, {"2", 2}, {"-", 0},
    };
    for (const auto &[text, value] : cases) EXPECT_EQ(ProfileValueToInt(QString::fromLatin1(text)), value) << text;
}

TEST(ProfileFile, WritesCreateTheFileAndReadsFallBackToTheDefault) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Setup.ini"));

    EXPECT_EQ(GetPrivateProfileInt("LanguageType", "LoggerLanguage", 5, path), 5);  // no file
    EXPECT_TRUE(WritePrivateProfileString("LanguageType", "LoggerLanguage", std::nullopt, path));
    EXPECT_FALSE(QFile::exists(path)) << "removing a key must not create the file";

    EXPECT_TRUE(WritePrivateProfileString("LanguageType", "LoggerLanguage", QStringLiteral("-1"), path));
    EXPECT_EQ(GetPrivateProfileInt("LanguageType", "LoggerLanguage", 5, path), -1);
    EXPECT_EQ(GetPrivateProfileInt("LanguageType", "reportLanguage", 5, path), 5);

    Write(path, QStringLiteral("[LanguageType]\nLoggerLanguage=\n"));
    EXPECT_EQ(GetPrivateProfileInt("LanguageType", "LoggerLanguage", 5, path), 5) << "an empty value reads as default";
}

TEST(ProfileFile, KeepsEveryOtherLineOfAnExistingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Setup.ini"));
    Write(path, QStringLiteral("[Chart]\r\nColour=Red\r\n[LanguageType]\r\nLoggerLanguage=1\r\nextra=yes\r\n"));
    EXPECT_TRUE(WritePrivateProfileString("LanguageType", "LoggerLanguage", QStringLiteral("0"), path));
    EXPECT_EQ(Read(path), QStringLiteral("[Chart]\r\nColour=Red\r\n[LanguageType]\r\nLoggerLanguage=0\r\nextra=yes\r\n"));
}

TEST(ProfileFile, ReportsAFileThatCannotBeWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no-such-folder/Setup.ini"));
    EXPECT_FALSE(WritePrivateProfileString("LanguageType", "LoggerLanguage", QStringLiteral("0"), path));
    EXPECT_EQ(GetPrivateProfileInt("LanguageType", "LoggerLanguage", 0, path), 0);
}

}  // namespace
