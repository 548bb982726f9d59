// SPDX-License-Identifier: MIT
// Where Setup.ini, downloads and the emulated logger's state go: beside a writable program folder,
// else in the user's XDG folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "files/UserFiles.h"
#include "support/ScopedVariable.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh scratch tree holding a "program" and a "home" folder, with HOME pointed
// into it and the XDG variables given no value, so the expected paths can be built from the tree
// alone. The tests hand UserFilePath a program folder and compare the returned string, then look
// on disk for folders the calls made or left alone. The environment belongs to the whole process,
// so a test needing an XDG variable sets it through a ScopedVariable of its own.
class UserFilesTest : public testing::Test {
protected:
    void SetUp() override {
        // A killed run may have left a tree under the same process id; remove_all does not mind
        // when there is none.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "program");
        fs::create_directories(m_root / "home");
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string Path(const std::string &relative) const { return (m_root / relative).string(); }
    // A program folder that cannot be written, even by root: it does not exist.
    std::string InstalledFolder() const { return Path("usr/lib/qm471/"); }

    // Must stay above the variables: members are initialised in declaration order, and
    // Path("home") below already reads m_root. The process id keeps test processes running side by
    // side apart.
    const fs::path m_root = fs::temp_directory_path() / ("qm471-userfiles-" + std::to_string(::getpid()));
    ScopedVariable m_home{"HOME", Path("home")};
    ScopedVariable m_config{"XDG_CONFIG_HOME", std::nullopt};
    ScopedVariable m_state{"XDG_STATE_HOME", std::nullopt};
    ScopedVariable m_data{"XDG_DATA_HOME", std::nullopt};
    ScopedVariable m_documents{"XDG_DOCUMENTS_DIR", std::nullopt};
};

TEST_F(UserFilesTest, AWritableProgramFolderKeepsEverythingBesideIt) {
    // The slash at the end matters, since the expected paths are made by plain joining: folder +
    // "data" is ".../program/data".
    const std::string folder = Path("program/");
    EXPECT_EQ(UserFilePath(UserFile::Settings, folder), folder + "Setup.ini");
    EXPECT_EQ(UserFilePath(UserFile::DeviceLibraryChoice, folder), folder + "device-library");
    EXPECT_EQ(UserFilePath(UserFile::ChartRecentFiles, folder), folder + "report.conf");
    EXPECT_EQ(UserFilePath(UserFile::DataFolder, folder), folder + "data");
    EXPECT_EQ(UserFilePath(UserFile::EmulatedLoggerState, folder), folder + "emulated-logger");
    EXPECT_EQ(UserFilePath(UserFile::ArchiveChoice, folder), folder + "archive");
    EXPECT_EQ(UserFilePath(UserFile::DefaultArchive, folder), folder + "archive.sqlite");
    EXPECT_FALSE(fs::exists(Path("home/.config"))) << "nothing written in the user's folders";
    EXPECT_FALSE(fs::exists(Path("home/Documents")));
}

// Root may write in an installed program's folder; the files would outlive the package there.
TEST_F(UserFilesTest, AnInstalledProgramsFolderHoldsNoUserFilesEvenWhenWritable) {
    const std::string installed = Path("usr/lib/qm471/");
    fs::create_directories(installed);
    // Makes sure the folder really is writable, so that the answers below come from its place in
    // the tree and not from a failed write check.
    ASSERT_EQ(::access(installed.c_str(), W_OK), 0);
    EXPECT_EQ(UserFilePath(UserFile::Settings, installed), Path("home/.config/qm471/Setup.ini"));
    EXPECT_EQ(UserFilePath(UserFile::EmulatedLoggerState, installed), Path("home/.local/state/qm471/emulated-logger"));
    EXPECT_EQ(UserFilePath(UserFile::DataFolder, installed), Path("home/Documents/QM471"));
    EXPECT_TRUE(fs::is_empty(installed));
    // Shares the beginning "lib/qm471" with the installed folder but has a longer name, so
    // matching on a prefix would wrongly send its settings to the home folder.
    fs::create_directories(Path("lib/qm471-build"));
    EXPECT_EQ(UserFilePath(UserFile::Settings, Path("lib/qm471-build/")), Path("lib/qm471-build/Setup.ini"))
        << "only the installed layout itself";
}

TEST_F(UserFilesTest, AnInstalledProgramUsesTheDefaultFoldersUnderHome) {
    EXPECT_EQ(UserFilePath(UserFile::Settings, InstalledFolder()), Path("home/.config/qm471/Setup.ini"));
    EXPECT_EQ(UserFilePath(UserFile::DeviceLibraryChoice, InstalledFolder()), Path("home/.config/qm471/device-library"));
    EXPECT_EQ(UserFilePath(UserFile::ChartRecentFiles, InstalledFolder()), Path("home/.config/qm471/report.conf"));
    EXPECT_EQ(UserFilePath(UserFile::DataFolder, InstalledFolder()), Path("home/Documents/QM471"));
    EXPECT_EQ(UserFilePath(UserFile::EmulatedLoggerState, InstalledFolder()),
              Path("home/.local/state/qm471/emulated-logger"));
    EXPECT_EQ(UserFilePath(UserFile::ArchiveChoice, InstalledFolder()), Path("home/.config/qm471/archive"));
    EXPECT_EQ(UserFilePath(UserFile::DefaultArchive, InstalledFolder()), Path("home/.local/share/qm471/archive.sqlite"));
    // SetUp made only "home" itself; the folders below it come from the UserFilePath calls above.
    EXPECT_TRUE(fs::is_directory(Path("home/.config/qm471")));
    EXPECT_TRUE(fs::is_directory(Path("home/Documents/QM471")));
    EXPECT_TRUE(fs::is_directory(Path("home/.local/state/qm471")));
    EXPECT_FALSE(fs::exists(Path("home/.local/state/qm471/emulated-logger"))) << "the emulator makes its own";
    struct stat info{};
    ASSERT_EQ(::stat(Path("home/.config/qm471").c_str(), &info), 0);
    // The mask drops the file type bits, so a folder's 040700 compares as 0700.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "configuration is the user's alone";
    ASSERT_EQ(::stat(Path("home/.local/share/qm471").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "so is the archive";
    EXPECT_FALSE(fs::exists(InstalledFolder()));
}

TEST_F(UserFilesTest, XdgVariablesChooseTheFoldersAndRelativeOnesAreIgnored) {
    ScopedVariable config("XDG_CONFIG_HOME", Path("cfg"));
    // A relative value would depend on the current folder, so the state falls back to its default
    // under HOME; the last check looks for "relative" in the current folder.
    ScopedVariable state("XDG_STATE_HOME", "relative/state");
    ScopedVariable documents("XDG_DOCUMENTS_DIR", Path("docs"));
    EXPECT_EQ(UserFilePath(UserFile::Settings, InstalledFolder()), Path("cfg/qm471/Setup.ini"));
    EXPECT_EQ(UserFilePath(UserFile::ChartRecentFiles, InstalledFolder()), Path("cfg/qm471/report.conf"));
    EXPECT_EQ(UserFilePath(UserFile::EmulatedLoggerState, InstalledFolder()),
              Path("home/.local/state/qm471/emulated-logger"));
    EXPECT_EQ(UserFilePath(UserFile::DataFolder, InstalledFolder()), Path("docs/QM471"));
    EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(UserFilesTest, TheDocumentsFolderComesFromTheUsersDirectoryList) {
    // An ofstream creates no folders, so the one for user-dirs.dirs has to exist before the loop.
    fs::create_directories(Path("home/.config"));
    // $HOME is replaced by the home folder and an absolute path is taken with its space; a
    // relative path, a missing closing quote and a commented line each give the default Documents.
    const struct {
        const char *line;
        std::string folder;
    } cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", Path("home/Dokumente")},
        {"XDG_DOCUMENTS_DIR=\"/srv/shared docs\"", "/srv/shared docs"},
        {"XDG_DOCUMENTS_DIR=\"relative\"", Path("home/Documents")},
        {"XDG_DOCUMENTS_DIR=\"$HOME/cut", Path("home/Documents")},
        {"# XDG_DOCUMENTS_DIR=\"/commented\"", Path("home/Documents")},
    };
    for (const auto &c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // DocumentsFolder reads it, and each case replaces the one before.
        std::ofstream(Path("home/.config/user-dirs.dirs"))
            << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" << c.line << "\n";
        EXPECT_EQ(DocumentsFolder(), c.folder) << c.line;
    }
}

}  // namespace
