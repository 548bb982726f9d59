// SPDX-License-Identifier: MIT
#include "library/WineSetup.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

// Prepares what wine needs before a host can run under it. PrepareWinePrefix turns the state of
// the prefix into a LibraryStatus, BridgeLogPath readies the log's folder, WineEnvironment builds
// a variable list from this process's environment, and BridgeFolder asks the dynamic loader where
// this code was loaded from. The functions do not call one another and keep nothing between calls.
extern char **environ;

LibraryStatus PrepareWinePrefix(const std::string &prefix) {
    const std::filesystem::path path(prefix);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return {LibraryProblem::kPrefixUnusable, prefix, error.message()};
    switch (InspectWinePrefix(prefix)) {
        case PrefixState::Missing:
        case PrefixState::Usable: return {};
        case PrefixState::NotAFolder: return {LibraryProblem::kPrefixUnusable, prefix, std::strerror(ENOTDIR)};
        case PrefixState::OtherUsers: return {LibraryProblem::kPrefixOtherUser, prefix};
        case PrefixState::Unreachable: break;
    }
    // Only Unreachable gets here, and its reason is read from errno, so no call that may change
    // errno can go between the inspection and this line.
    return {LibraryProblem::kPrefixUnusable, prefix, std::strerror(errno)};
}

std::string BridgeLogPath() {
    const std::string path = WineLogPath();
    std::error_code ignored;  // a log that cannot be made is not worth failing the logger for
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return path;
}

std::vector<std::string> WineEnvironment(const std::string &prefix, WineDisplay display) {
    std::vector<std::string> environment;
    bool debugChosen = false, overridesChosen = false;
    for (char **entry = environ; *entry; ++entry) {
        const std::string line = *entry;
        // Dropped so that the entry appended below is the only one; with two, a lookup would
        // usually find the inherited one first.
        if (line.rfind("WINEPREFIX=", 0) == 0) continue;
        if (display == WineDisplay::None && (line.rfind("DISPLAY=", 0) == 0 || line.rfind("WAYLAND_DISPLAY=", 0) == 0))
            continue;
        // An empty value, as in "WINEDEBUG=", counts as chosen too.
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
    // "/opt/x/lib.so" gives "/opt/x/": the slash is kept so a file name can be appended directly.
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}
