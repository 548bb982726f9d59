// SPDX-License-Identifier: MIT
#include "files/UserFiles.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

std::string HomeFolder() {
    const char *home = std::getenv("HOME");
    if (home && *home == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are to be
// ignored), else the default under $HOME.
std::string BaseFolder(const char *variable, const char *underHome) {
    const char *value = std::getenv(variable);
    if (value && *value == '/') return value;
    return HomeFolder() + "/" + underHome;
}

// mkdir -p; `mode` applies to the folders it makes.
void MakeFolders(const std::string &path, mode_t mode) {
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file: "$HOME/…" or an absolute path, quoted.
std::string DocumentsFromUserDirs(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, key.size(), key) != 0) continue;
        const std::size_t end = line.find('"', key.size());
        if (end == std::string::npos) return {};
        std::string value = line.substr(key.size(), end - key.size());
        if (value.compare(0, 5, "$HOME") == 0) value = HomeFolder() + value.substr(5);
        return value.size() > 1 && value[0] == '/' ? value : std::string();
    }
    return {};
}

bool Writable(const std::string &folder) { return !folder.empty() && ::access(folder.c_str(), W_OK) == 0; }

// The package puts the programs in PREFIX/lib/qm471/ (packaging/CMakeLists.txt), a tree that never
// holds user files whoever runs the program: root may write there, but removing the package would
// then leave the files behind.
bool IsInstalledFolder(const std::string &folder) {
    constexpr std::string_view installed = "/" QM471_PROGRAM_DIR "/";
    return std::string_view(folder).ends_with(installed);
}

// A file of the user's configuration, the user's alone.
std::string ConfigFile(const char *name) {
    const std::string folder = BaseFolder("XDG_CONFIG_HOME", ".config") + "/qm471";
    MakeFolders(folder, 0700);
    return folder + "/" + name;
}

}  // namespace

std::string DocumentsFolder() {
    const char *value = std::getenv("XDG_DOCUMENTS_DIR");
    if (value && *value == '/') return value;
    const std::string listed = DocumentsFromUserDirs(BaseFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    return listed.empty() ? HomeFolder() + "/Documents" : listed;
}

std::string UserFilePath(UserFile file, const std::string &programFolder) {
    const bool beside = !IsInstalledFolder(programFolder) && Writable(programFolder);
    switch (file) {
    case UserFile::Settings: return beside ? programFolder + "Setup.ini" : ConfigFile("Setup.ini");
    case UserFile::DeviceLibraryChoice:
        return beside ? programFolder + "device-library" : ConfigFile("device-library");
    case UserFile::ChartRecentFiles: return beside ? programFolder + "report.conf" : ConfigFile("report.conf");
    case UserFile::DataFolder: {
        if (beside) return programFolder + "data";
        const std::string folder = DocumentsFolder() + "/QM471";
        MakeFolders(folder, 0777);
        return folder;
    }
    case UserFile::EmulatedLoggerState: {
        if (beside) return programFolder + "emulated-logger";
        const std::string folder = BaseFolder("XDG_STATE_HOME", ".local/state") + "/qm471";
        MakeFolders(folder, 0700);
        return folder + "/emulated-logger";
    }
    case UserFile::SealKey: return ConfigFile("seal-key");
    case UserFile::PendingArchive: return beside ? programFolder + "archive-pending" : ConfigFile("archive-pending");
    case UserFile::ArchiveChoice: return beside ? programFolder + "archive" : ConfigFile("archive");
    case UserFile::DefaultArchive: {
        if (beside) return programFolder + "archive.sqlite";
        const std::string folder = BaseFolder("XDG_DATA_HOME", ".local/share") + "/qm471";
        MakeFolders(folder, 0700);
        return folder + "/archive.sqlite";
    }
    }
    return {};
}
