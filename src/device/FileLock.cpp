// SPDX-License-Identifier: MIT
#include "device/FileLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "files/Descriptor.h"

namespace {

constexpr std::chrono::milliseconds kRetryPeriod{20};

// $XDG_STATE_HOME when absolute, else the home folder's .local/state (the passwd entry's home when
// HOME is unset, as under some cron daemons).
std::filesystem::path StateFolder() {
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return state;
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / ".local/state";
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return std::filesystem::path(found->pw_dir) / ".local/state";
    return "/nonexistent";  // no folder of the user's own: the lock is then unavailable, never shared
}

}  // namespace

std::filesystem::path RuntimeFilePath(const std::string &name) {
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    if (runtime && runtime[0] == '/' && std::filesystem::is_directory(runtime, error))
        return std::filesystem::path(runtime) / name;
    const std::filesystem::path folder = StateFolder() / "qm471" / "run";
    // Made 0700 as far as it is missing; an existing one is checked when the lock is taken.
    std::filesystem::path made;
    for (const auto &part : folder) {
        made /= part;
        ::mkdir(made.c_str(), 0700);
    }
    return folder / name;
}

FileLock::Result FileLock::Refuse(std::string why) {
    m_refusal = std::move(why);
    return Result::Foreign;
}

FileLock::Result FileLock::Take(std::chrono::milliseconds wait) {
    if (m_fd >= 0) return Result::Taken;
    const std::filesystem::path folderPath = m_path.has_parent_path() ? m_path.parent_path() : ".";
    const Descriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!folder.Valid()) {
        if (errno == ELOOP || errno == ENOTDIR) return Refuse("its folder is a symbolic link or no folder");
        return Result::Unavailable;
    }
    if (::fstat(folder.Get(), &status) != 0) return Result::Unavailable;
    if (status.st_uid != ::geteuid()) return Refuse("its folder belongs to another user");
    if (status.st_mode & (S_IWGRP | S_IWOTH)) return Refuse("others may write in its folder");
    // No symbolic link is followed: even in a folder of the user's own, it could lead anywhere.
    m_fd = ::openat(folder.Get(), m_path.filename().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                    S_IRUSR | S_IWUSR);
    if (m_fd < 0) return errno == ELOOP ? Refuse("it is a symbolic link") : Result::Unavailable;
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        Release();
        return Refuse("it is not a file of this user's own");
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) return Result::Taken;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            Release();
            return Result::Busy;
        }
        std::this_thread::sleep_for(kRetryPeriod);
    }
    Release();
    return Result::Unavailable;
}

void FileLock::Release() {
    if (m_fd < 0) return;
    close(m_fd);  // drops the lock with the file's last descriptor
    m_fd = -1;
}
