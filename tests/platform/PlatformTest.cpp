// SPDX-License-Identifier: MIT
#include <QFileInfo>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ExeFolder.h"
#include "platform/Language.h"
#include "platform/PathBytes.h"
#include "platform/StringTable.h"

namespace {

TEST(ExeFolder, CutsAfterTheLastSeparator) {
    EXPECT_EQ(CutAfterLastSeparator("/opt/logger/qm471"), QStringLiteral("/opt/logger/"));
    EXPECT_EQ(CutAfterLastSeparator("/qm471"), QStringLiteral("/"));
    EXPECT_EQ(CutAfterLastSeparator("/a b/é/x.y/qm471"), QStringLiteral("/a b/é/x.y/"));
    EXPECT_EQ(CutAfterLastSeparator("qm471"), QString());
}

// Any byte string survives the trip through a QString; valid UTF-8 reads as Qt reads it.
TEST(PathBytes, CarriesEveryByteStringThroughAQString) {
    const std::string names[] = {
        "/opt/logger/qm471",
        "/tmp/caf\xC3\xA9/\xF0\x9F\x98\x80",           // UTF-8, one character beyond 16 bits
        "/tmp/logger-\xE9/qm471",                        // Windows-1252
        "\x80\xFF\xFE\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80",  // stray, overlong, surrogate, beyond U+10FFFF
        "/tmp/\xE2\x82",                                // cut short
        "\xF0\x9F\x98\x80\xDC",                          // a pair, then a byte its escape could be taken for
    };
    for (const std::string &name : names) {
        const QString path = PathFromBytes(name);
        EXPECT_EQ(PathToBytes(path), name) << path.toStdString();
        if (QString::fromUtf8(name).toUtf8().toStdString() == name) {
            EXPECT_EQ(path, QString::fromUtf8(name));
        }
    }
    EXPECT_EQ(PathFromBytes("/tmp/logger-\xE9/"), QStringLiteral("/tmp/logger-") + QChar(0xDCE9) + QLatin1Char('/'));
}

TEST(ExeFolder, IsTheFolderOfThisExecutable) {
    const QString folder = ExeFolder();
    ASSERT_TRUE(folder.startsWith(QLatin1Char('/')) && folder.endsWith(QLatin1Char('/'))) << folder.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("platform_tests")));
}

TEST(StringTable, BothLanguagesHaveEveryNumber) {
    const auto numbers = [](int language) {
        const QList<int> list = TextNumbers(language);
        return std::set<int>(list.begin(), list.end());
    };
    const std::set<int> english = numbers(kLanguageEnglishUK);
    EXPECT_EQ(numbers(kLanguageFrench), english);
    for (int id = 133; id <= 194; ++id) EXPECT_TRUE(english.count(id)) << id;  // the original texts
    EXPECT_TRUE(english.count(200));                                            // the refused interval
}

TEST(StringTable, AnswersInTheLanguageLastSet) {
    SetInterfaceLanguage(kLanguageEnglishUK);
    EXPECT_EQ(LoadText(TextId::kMainTitle), QStringLiteral("Temp&RH Data Logger V3.4"));
    EXPECT_EQ(LoadText(TextId::kSaveFile), QStringLiteral("Save file "));  // trailing space kept
    EXPECT_EQ(LoadText(TextId::kBlank), QStringLiteral(" "));
    EXPECT_EQ(LoadText(static_cast<TextId>(132)), std::nullopt);

    SetInterfaceLanguage(kLanguageFrench);
    EXPECT_EQ(LoadText(TextId::kHumidityUnit), QStringLiteral("%HR"));
    // leading space kept
    EXPECT_EQ(LoadText(TextId::kRecordsDownloaded), QStringLiteral(" enregistrements t\u00E9l\u00E9charg\u00E9s"));
    EXPECT_EQ(LoadText(TextId::kHighHumidityLimit), QStringLiteral("Limite haute Humi. "));
    EXPECT_EQ(LoadText(TextId::kTimeSynchronization), QStringLiteral("Synchronisation date && heure"));

    SetInterfaceLanguage(0x0C0C);  // French of another country finds the same table
    EXPECT_EQ(LoadText(TextId::kHelp), QStringLiteral("Aide"));
    SetInterfaceLanguage(1031);    // no German table: the lookup stays where it was
    EXPECT_EQ(LoadText(TextId::kHelp), QStringLiteral("Aide"));
    SetInterfaceLanguage(kLanguageEnglishUK);
    EXPECT_EQ(LoadText(TextId::kHelp), QStringLiteral("Help"));
}

TEST(Language, HelpFileByIndex) {
    EXPECT_EQ(HelpFileName(0), QStringLiteral("help_english.chm"));
    EXPECT_EQ(HelpFileName(1), QStringLiteral("help_french.chm"));
    EXPECT_EQ(HelpFileName(-1), QString());
    EXPECT_EQ(HelpFileName(2), QString());
}

}  // namespace
