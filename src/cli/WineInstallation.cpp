// SPDX-License-Identifier: MIT
#include "cli/WineInstallation.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "cli/DllImports.h"

// Answers questions about an installed wine: which version its loader reports, which folders may
// hold its DLLs, and whether a folder's listing has a given name. WineDllFolders keeps the order
// of its candidates and drops those that do not exist. FolderEntries lists a folder, and
// HasFileNamed searches such a list without regard to case, as Windows does. A loader that cannot
// be started and a folder that cannot be opened give empty results, not errors.
extern char **environ;

namespace {

bool IsFolder(const std::string &path) {
    // stat follows symbolic links, so a link to a folder counts as one.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string RealFolderOf(const std::string &program) {
    char *real = ::realpath(program.c_str(), nullptr);
    // Links are resolved so that a loader linked from elsewhere leads to its real installation; if
    // that fails, the path is used as given.
    std::string path = real ? real : program;
    std::free(real);
    return path.substr(0, path.rfind('/'));
}

}  // namespace

std::string WineVersion(const std::string &loader) {
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = loader, option = "--version";
    char *argv[] = {program.data(), option.data(), nullptr};
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, loader.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[256];
    // read returns 0 once the write ends are all closed, which is why the parent closes its own
    // first; with it open, this loop would wait forever. A read interrupted by a signal is
    // repeated.
    for (ssize_t got; started && (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    // Waiting comes after reading to the end, so a child blocked on a full pipe cannot stall both
    // sides. It also keeps the finished child from staying behind as a zombie.
    if (started) ::waitpid(pid, nullptr, 0);
    // Without a newline, find gives npos and substr keeps the whole text.
    return text.substr(0, text.find('\n'));
}

std::vector<std::string> WineDllFolders(const std::string &loader, const std::string &architecture,
                                        const std::string &prefix) {
    const bool x64 = architecture == "x64";
    const std::string windows = x64 ? "/x86_64-windows" : "/i386-windows";
    // A wine of its own (/opt/wine-stable/bin/wine64) keeps its DLLs in ../lib64/wine or ../lib/wine.
    const std::string installation = loader.empty() ? std::string() : RealFolderOf(loader) + "/..";
    // In a 64-bit prefix, system32 holds the 64-bit DLLs and syswow64 the 32-bit ones.
    std::vector<std::string> candidates = {
        x64 ? "/usr/lib/x86_64-linux-gnu/wine" + windows : "/usr/lib/i386-linux-gnu/wine" + windows,
        prefix + (x64 ? "/drive_c/windows/system32" : "/drive_c/windows/syswow64"),
    };
    if (!x64) candidates.push_back(prefix + "/drive_c/windows/system32");  // a 32-bit prefix
    if (!installation.empty()) {
        candidates.push_back(installation + "/lib64/wine" + windows);
        candidates.push_back(installation + "/lib/wine" + windows);
    }
    std::vector<std::string> folders;
    for (const std::string &folder : candidates)
        if (IsFolder(folder)) folders.push_back(folder);
    return folders;
}

std::vector<std::string> FolderEntries(const std::string &folder) {
    std::vector<std::string> entries;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) return entries;
    while (const dirent *entry = ::readdir(dir)) {
        // Copied because the next readdir may overwrite the entry.
        const std::string name = entry->d_name;
        if (name != "." && name != "..") entries.push_back(name);
    }
    ::closedir(dir);
    return entries;
}

bool HasFileNamed(const std::vector<std::string> &entries, const std::string &name) {
    // Both sides are lowercased, so "KERNEL32.dll" finds "kernel32.dll".
    const std::string wanted = Lowercase(name);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string &entry) { return Lowercase(entry) == wanted; });
}
