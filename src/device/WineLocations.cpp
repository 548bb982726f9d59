// SPDX-License-Identifier: MIT
#include "device/WineLocations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// An unset variable and one set to nothing both come back empty, so callers need one test for
// either. The null check matters because a std::string must not be built from a null pointer.
std::string Variable(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

// $NAME when it is an absolute path, else $HOME/fallback, as the XDG base folders are found.
std::string XdgFolder(const char *name, const char *fallback) {
    const std::string chosen = Variable(name);
    if (!chosen.empty() && chosen.front() == '/') return chosen;
    return Variable("HOME") + "/" + fallback;
}

std::chrono::seconds Limit(const char *variable, std::chrono::seconds fallback) {
    const std::string text = Variable(variable);
    if (text.empty()) return fallback;
    char *end = nullptr;
    const long seconds = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "90" gives 90 seconds, while "90s" stops at the s and takes
    // the fallback, as do 0 and 86401. A number too big for long is clamped by strtol and then
    // fails the range test.
    return *end == '\0' && seconds >= 1 && seconds <= 86400 ? std::chrono::seconds{seconds} : fallback;
}

bool Executable(const std::string &path) { return ::access(path.c_str(), X_OK) == 0; }

std::string OnPath(const std::string &program) {
    const std::string path = Variable("PATH");
    std::size_t start = 0;
    // With "/a:/b" the ends are 2 and 5, so start goes 0, 3, 6 and the loop stops past the size of
    // 5. Without the min, npos + 1 would wrap to 0 and the search would never end.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string folder = path.substr(start, end - start);
        if (!folder.empty() && Executable(folder + "/" + program)) return folder + "/" + program;
        start = end + 1;
    }
    return {};
}

}  // namespace

// The null result must be tested before it reaches HostProgramName or FindWineLoader, which take a
// std::string.
const char *WineArchitecture(LibraryFormat format) {
    switch (format) {
        case LibraryFormat::WindowsX64:
            return "x64";
        case LibraryFormat::WindowsX86:
            return "x86";
        default:
            return nullptr;
    }
}

std::string HostProgramName(const std::string &architecture) { return "qm471-dllhost-" + architecture + ".exe"; }

std::string FindWineLoader(const std::string &architecture) {
    // Debian's wine64 package alone puts its loader in /usr/lib/wine; the wine package adds the
    // wrappers on the PATH that pick the 32- or 64-bit loader.
    const char *names[] = {architecture == "x64" ? "wine64" : "wine", "wine"};
    // Order matters for x64 only, where wine64 is preferred to wine; for x86 both entries are the
    // same name.
    for (const char *name : names)
        if (std::string found = OnPath(name); !found.empty()) return found;
    const std::string debian = architecture == "x64" ? "/usr/lib/wine/wine64" : "/usr/lib/wine/wine";
    return Executable(debian) ? debian : std::string();
}

std::string FindWineServer(const std::string &loader) {
    const auto folderOf = [](const std::string &path) { return path.substr(0, path.rfind('/') + 1); };
    // The second place is held empty for the resolved loader's folder, so the order of preference
    // stays fixed; the loop skips it if realpath fails.
    std::string candidates[] = {folderOf(loader) + "wineserver", {}, OnPath("wineserver"), "/usr/lib/wine/wineserver"};
    if (char *real = ::realpath(loader.c_str(), nullptr)) {
        candidates[1] = folderOf(real) + "wineserver";
        std::free(real);
    }
    for (const std::string &candidate : candidates)
        if (!candidate.empty() && Executable(candidate)) return candidate;
    return "wineserver";
}

std::string WinePrefix() {
    // Taken as it stands, even when relative, unlike the XDG variables.
    const std::string chosen = Variable("WINEPREFIX");
    if (!chosen.empty()) return chosen;
    return XdgFolder("XDG_DATA_HOME", ".local/share") + "/qm471/wine";
}

std::string WineLogPath() { return XdgFolder("XDG_STATE_HOME", ".local/state") + "/qm471/wine.log"; }

PrefixState InspectWinePrefix(const std::string &prefix) {
    struct stat info {};
    // errno is read straight after stat, before another call can change it. Only ENOENT means the
    // prefix is yet to be made.
    if (::stat(prefix.c_str(), &info) != 0) return errno == ENOENT ? PrefixState::Missing : PrefixState::Unreachable;
    if (!S_ISDIR(info.st_mode)) return PrefixState::NotAFolder;
    // stat follows symbolic links, so a linked prefix is judged by its target's owner.
    return info.st_uid == ::getuid() ? PrefixState::Usable : PrefixState::OtherUsers;
}

std::chrono::seconds BridgeStartLimit() { return Limit("QM471_BRIDGE_START_SECONDS", std::chrono::seconds{180}); }
std::chrono::seconds BridgeLoadLimit() { return Limit("QM471_BRIDGE_LOAD_SECONDS", std::chrono::seconds{60}); }
std::chrono::seconds BridgeCallLimit() { return Limit("QM471_BRIDGE_CALL_SECONDS", std::chrono::seconds{30}); }
