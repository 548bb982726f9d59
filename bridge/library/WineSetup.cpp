#include "WineSetup.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

extern char **environ;

namespace {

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

std::string OnPath(const std::string &program) {
    std::string path = Variable("PATH");
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string folder = path.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

bool Executable(const std::string &path) { return ::access(path.c_str(), X_OK) == 0; }

}  // namespace

std::string FindWineLoader(const std::string &architecture) {
    // Debian's wine64 package alone puts its loader in /usr/lib/wine; the wine package adds the
    // wrappers on the PATH that pick the 32- or 64-bit loader.
    const char *names[] = {architecture == "x64" ? "wine64" : "wine", "wine"};
    for (const char *name : names)
        if (std::string found = OnPath(name); !found.empty()) return found;
    const std::string debian = architecture == "x64" ? "/usr/lib/wine/wine64" : "/usr/lib/wine/wine";
    return Executable(debian) ? debian : std::string();
}

std::string WinePrefix() {
    const std::string chosen = Variable("WINEPREFIX");
    if (!chosen.empty()) return chosen;
    return XdgFolder("XDG_DATA_HOME", ".local/share") + "/qm471/wine";
}

std::string PrepareWinePrefix(const std::string &prefix) {
    const std::filesystem::path path(prefix);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return "cannot create the folder of the wine prefix " + prefix + ": " + error.message();
    struct stat info {};
    if (::stat(prefix.c_str(), &info) != 0) {
        if (errno == ENOENT) return {};
        return "cannot reach the wine prefix " + prefix + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(info.st_mode)) return "the wine prefix " + prefix + " is not a folder";
    if (info.st_uid != ::getuid())
        return "the wine prefix " + prefix + " belongs to another user; set WINEPREFIX to a folder of your own";
    return {};
}

std::string BridgeLogPath() {
    const std::string folder = XdgFolder("XDG_STATE_HOME", ".local/state") + "/qm471";
    std::error_code ignored;  // a log that cannot be made is not worth failing the logger for
    std::filesystem::create_directories(folder, ignored);
    return folder + "/wine.log";
}

std::vector<std::string> WineEnvironment(const std::string &prefix) {
    std::vector<std::string> environment;
    bool debugChosen = false, overridesChosen = false;
    for (char **entry = environ; *entry; ++entry) {
        const std::string line = *entry;
        if (line.rfind("WINEPREFIX=", 0) == 0) continue;
        debugChosen |= line.rfind("WINEDEBUG=", 0) == 0;
        overridesChosen |= line.rfind("WINEDLLOVERRIDES=", 0) == 0;
        environment.push_back(line);
    }
    environment.push_back("WINEPREFIX=" + prefix);
    if (!debugChosen) environment.emplace_back("WINEDEBUG=-all");
    // A new prefix would otherwise offer, in a window, to download .NET and a browser engine that a
    // device library has no use for.
    if (!overridesChosen) environment.emplace_back("WINEDLLOVERRIDES=mscoree,mshtml=");
    return environment;
}

std::string BridgeFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&BridgeFolder), &info) == 0 || !info.dli_fname) return "./";
    const std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}
