// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "archive/ArchiveChoice.h"

namespace {

class ArchiveChoiceTest : public ::testing::Test {
protected:
    std::string Folder() const { return m_folder.path().toStdString() + "/"; }
    std::string ChoiceFile() const { return Folder() + "archive"; }

    QTemporaryDir m_folder;  // a writable program folder keeps its files beside the program
};

TEST_F(ArchiveChoiceTest, UntilChosenDownloadsAreArchivedInTheDefaultSqliteFile) {
    const StoredArchiveChoice stored = ReadArchiveChoice(Folder());
    ASSERT_TRUE(stored.choice) << stored.problem.toStdString();
    EXPECT_TRUE(stored.choice->archiving);
    EXPECT_EQ(stored.choice->location.engine, ArchiveEngine::kSqlite);
    EXPECT_EQ(stored.choice->location.path.toStdString(), Folder() + "archive.sqlite");
}

TEST_F(ArchiveChoiceTest, IsReadBackAsStoredButNeverKeepsAPassword) {
    ArchiveChoice choice;
    choice.location = *ParseArchiveLocation(QStringLiteral("postgresql://lab:s%40cret@db.example.org:5433/cold_chain"));
    choice.archiving = false;
    std::error_code error;
    ASSERT_TRUE(WriteArchiveChoice(choice, Folder(), error)) << error.message();

    std::ifstream file(ChoiceFile());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("s@cret"), std::string::npos);
    EXPECT_EQ(text.find("s%40cret"), std::string::npos);

    const StoredArchiveChoice stored = ReadArchiveChoice(Folder());
    ASSERT_TRUE(stored.choice) << stored.problem.toStdString();
    EXPECT_FALSE(stored.choice->archiving);
    EXPECT_EQ(ArchiveLocationText(stored.choice->location),
              QStringLiteral("postgresql://lab@db.example.org:5433/cold_chain"));
    EXPECT_TRUE(stored.choice->location.password.isEmpty());
}

// A choice that cannot be read is not taken as "the default": a download would then go to another
// archive than the one the user chose.
TEST_F(ArchiveChoiceTest, AChoiceThatCannotBeReadIsAProblemNamingTheFile) {
    for (const char *text : {"location=mysql://x/y\n", "archiving=maybe\n", "whatever\n"}) {
        SCOPED_TRACE(text);
        std::ofstream(ChoiceFile()) << text;
        const StoredArchiveChoice stored = ReadArchiveChoice(Folder());
        EXPECT_FALSE(stored.choice);
        EXPECT_EQ(stored.problem.toStdString(), ChoiceFile() + ": not a choice of archive");
    }
    std::filesystem::remove(ChoiceFile());
    std::filesystem::create_directory(ChoiceFile());
    const StoredArchiveChoice stored = ReadArchiveChoice(Folder());
    EXPECT_FALSE(stored.choice);
    EXPECT_TRUE(stored.problem.startsWith(QString::fromStdString(ChoiceFile() + ": "))) << stored.problem.toStdString();
}

}  // namespace
