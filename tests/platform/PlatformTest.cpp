#include <gtest/gtest.h>

#include <set>

#include "ExeFolder.h"
#include "Language.h"
#include "StringTable.h"

namespace {

TEST(ExeFolder, CutsAfterTheLastSeparator) {
    EXPECT_EQ(CutAfterLastSeparator("/opt/logger/qm471"), QStringLiteral("/opt/logger/"));
    EXPECT_EQ(CutAfterLastSeparator("/qm471"), QStringLiteral("/"));
    EXPECT_EQ(CutAfterLastSeparator("/a b/é/x.y/qm471"), QStringLiteral("/a b/é/x.y/"));
    EXPECT_EQ(CutAfterLastSeparator("qm471"), QString());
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
    EXPECT_EQ(LoadText(133), QStringLiteral("Temp&RH Data Logger V3.4"));
    EXPECT_EQ(LoadText(185), QStringLiteral("Save file "));  // trailing space kept
    EXPECT_EQ(LoadText(165), QStringLiteral(" "));
    EXPECT_EQ(LoadText(132), std::nullopt);

    SetInterfaceLanguage(kLanguageFrench);
    EXPECT_EQ(LoadText(191), QStringLiteral("%HR"));
    EXPECT_EQ(LoadText(182), QStringLiteral(" enregistrements t\u00E9l\u00E9charg\u00E9s"));  // leading space kept
    EXPECT_EQ(LoadText(159), QStringLiteral("Limite haute Humi. "));
    EXPECT_EQ(LoadText(153), QStringLiteral("Synchronisation date && heure"));

    SetInterfaceLanguage(0x0C0C);  // French of another country finds the same table
    EXPECT_EQ(LoadText(134), QStringLiteral("Aide"));
    SetInterfaceLanguage(1031);    // no German table: the lookup stays where it was
    EXPECT_EQ(LoadText(134), QStringLiteral("Aide"));
    SetInterfaceLanguage(kLanguageEnglishUK);
    EXPECT_EQ(LoadText(134), QStringLiteral("Help"));
}

TEST(Language, HelpFileByIndex) {
    EXPECT_EQ(HelpFileName(0), QStringLiteral("help_english.chm"));
    EXPECT_EQ(HelpFileName(1), QStringLiteral("help_french.chm"));
    EXPECT_EQ(HelpFileName(-1), QString());
    EXPECT_EQ(HelpFileName(2), QString());
}

}  // namespace
