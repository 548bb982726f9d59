// SPDX-License-Identifier: MIT
#include "device/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kRetryPeriod{20};

}  // namespace

std::filesystem::path RuntimeFilePath(const std::string &name) {
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    if (runtime && runtime[0] == '/' && std::filesystem::is_directory(runtime, error))
        return std::filesystem::path(runtime) / name;
    // A shared folder: one file per user, so nobody else's file is ever taken for ours.
    const std::filesystem::path named(name);
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) folder = "/tmp";
    return folder / (named.stem().string() + "-" + std::to_string(getuid()) + named.extension().string());
}

FileLock::Result FileLock::Take(std::chrono::milliseconds wait) {
    if (m_fd >= 0) return Result::Taken;
    // No symbolic link is followed: in a shared folder it could point at somebody's file.
    m_fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, S_IRUSR | S_IWUSR);
    if (m_fd < 0) return Result::Unavailable;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) return Result::Taken;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            close(m_fd);
            m_fd = -1;
            return Result::Busy;
        }
        std::this_thread::sleep_for(kRetryPeriod);
    }
    close(m_fd);
    m_fd = -1;
    return Result::Unavailable;
}

void FileLock::Release() {
    if (m_fd < 0) return;
    close(m_fd);  // drops the lock with the file's last descriptor
    m_fd = -1;
}
