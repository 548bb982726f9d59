// SPDX-License-Identifier: MIT
// Which device library the programs load: the variable, else the user's stored choice, else the
// emulated logger beside the program, always by full path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "device/DeviceLibraryPath.h"
#include "support/ScopedVariable.h"

namespace {

namespace fs = std::filesystem;

// Checks which device library path is chosen and how a stored choice is kept on disk. The fixture
// points HOME into a temporary folder, so the choice file of a program folder that cannot be
// written lands there and not in the user's own settings. The tests write and remove that file
// through StoreChoice and ForgetChoice, then ask ChooseDeviceLibrary, which reads the environment
// and the file anew.
class DeviceLibraryPathTest : public testing::Test {
protected:
    void SetUp() override {
        // A folder left over under the same process id could hold a stored choice that would
        // decide a row.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "program");
        fs::create_directories(m_root / "home");
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string Path(const std::string &relative) const { return (m_root / relative).string(); }

    // This must stay the first member: those below call Path in their initialisers, and members
    // are initialised in order of declaration.
    const fs::path m_root = fs::temp_directory_path() / ("qm471-library-path-" + std::to_string(::getpid()));
    ScopedVariable m_home{"HOME", Path("home")};
    // Left unset so that the choice file falls under HOME, in .config.
    ScopedVariable m_config{"XDG_CONFIG_HOME", std::nullopt};
    // A program folder that cannot be written, even by root: it does not exist.
    const std::string m_installed = Path("usr/lib/qm471/");
    // The closing slash matters, because the expected paths are made by appending a file name
    // directly.
    const std::string m_writable = Path("program/");
};

TEST_F(DeviceLibraryPathTest, TheVariableThenTheStoredChoiceThenTheLibraryBesideTheProgram) {
    // A bare name in the variable is completed with the working folder, so "libvendor.so" is
    // expected as that folder plus "/libvendor.so".
    const std::string working = fs::current_path().string();
    const struct {
        std::optional<std::string> variable, stored;
        std::string exeFolder, loaded;
        LibraryChoice chosenBy;
    } cases[] = {
        {std::nullopt, std::nullopt, m_installed, m_installed + "libRH_Temp.so", LibraryChoice::BesideProgram},
        {"", std::nullopt, m_installed, m_installed + "libRH_Temp.so", LibraryChoice::BesideProgram},
        {"/opt/vendor/libRH_Temp.so", std::nullopt, m_installed, "/opt/vendor/libRH_Temp.so", LibraryChoice::Variable},
        {"libvendor.so", std::nullopt, m_installed, working + "/libvendor.so", LibraryChoice::Variable},
        {std::nullopt, "/home/ann/qm471-dll/RH_Temp.dll", m_installed, "/home/ann/qm471-dll/RH_Temp.dll",
         LibraryChoice::Stored},
        {"", "/home/ann/qm471-dll/RH_Temp.dll", m_installed, "/home/ann/qm471-dll/RH_Temp.dll", LibraryChoice::Stored},
        {"/opt/vendor/libRH_Temp.so", "/home/ann/qm471-dll/RH_Temp.dll", m_installed, "/opt/vendor/libRH_Temp.so",
         LibraryChoice::Variable},
        {std::nullopt, "", m_installed, m_installed + "libRH_Temp.so", LibraryChoice::BesideProgram},
        {std::nullopt, "/srv/RH_Temp.dll", m_writable, "/srv/RH_Temp.dll", LibraryChoice::Stored},
        {std::nullopt, std::nullopt, "", "", LibraryChoice::BesideProgram},
    };
    for (const auto &c : cases) {
        // An unset variable and an empty one are printed differently, though both must fall
        // through to the next source.
        const std::string row =
            c.variable.value_or("(unset)") + " / " + c.stored.value_or("(none)") + " / " + c.exeFolder;
        ScopedVariable variable("QM471_DEVICE_LIBRARY", c.variable);
        // An empty program folder has no choice file, as StoredChoiceFile returns an empty path
        // for it.
        if (!c.exeFolder.empty()) {
            const std::string file = StoredChoiceFile(c.exeFolder);
            std::error_code error;
            // Each row sets or clears the file itself, so it does not depend on the rows before
            // it. ForgetChoice may find nothing to remove, which is fine here.
            if (c.stored)
                ASSERT_TRUE(StoreChoice(file, *c.stored, error)) << row;
            else
                ForgetChoice(file);
        }
        const DeviceLibrary chosen = ChooseDeviceLibrary(c.exeFolder);
        EXPECT_EQ(chosen.path, c.loaded) << row;
        EXPECT_EQ(chosen.chosenBy, c.chosenBy) << row;
        EXPECT_EQ(DeviceLibraryPath(c.exeFolder), c.loaded) << row;
    }
}

TEST_F(DeviceLibraryPathTest, TheChoiceIsKeptBesideSetupIniWithItsBytesExactly) {
    EXPECT_EQ(StoredChoiceFile(m_installed), Path("home/.config/qm471/device-library"));
    EXPECT_EQ(StoredChoiceFile(m_writable), m_writable + "device-library");
    EXPECT_EQ(StoredChoiceFile(""), "");

    // The variable would win over the stored choice, so it has to be unset for the file to be what
    // is tested.
    ScopedVariable variable("QM471_DEVICE_LIBRARY", std::nullopt);
    const std::string file = StoredChoiceFile(m_installed);
    // The first path holds bytes that are not valid UTF-8, the second has line breaks inside and
    // at its end.
    for (const std::string path : {"/home/ann/caf\xE9 \xFF/RH_Temp.dll", "/tmp/two\nlines.dll\n"}) {
        std::error_code error;
        ASSERT_TRUE(StoreChoice(file, path, error)) << error.message();
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), path + "\n") << "one line a user can read";
        // Exactly one newline is added and one taken off: the path ending in a newline is stored
        // with two and must come back with one.
        EXPECT_EQ(ReadStoredChoice(file), path);
        EXPECT_EQ(ChooseDeviceLibrary(m_installed).path, path);
    }
    EXPECT_EQ(ForgetChoice(file), 0);
    EXPECT_FALSE(fs::exists(file));
    // The result is an errno value, so a second removal reports that the file is already gone.
    EXPECT_EQ(ForgetChoice(file), ENOENT);
    EXPECT_EQ(ChooseDeviceLibrary(m_installed).chosenBy, LibraryChoice::BesideProgram);
}

}  // namespace
