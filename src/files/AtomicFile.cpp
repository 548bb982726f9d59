// SPDX-License-Identifier: MIT
#include "files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The file a name stands for: symbolic links are followed, so that the link stays and its target
// gets the new content. Nothing when the chain does not end (a loop).
std::optional<fs::path> FollowLinks(fs::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(path, error)) return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error) return std::nullopt;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::nullopt;
}

// What the new file must take over from the one it replaces.
struct Existing {
    bool present = false;
    struct stat status {};
};

// An existing target must be a regular file this process may open for writing: the replacement is
// a rename, which the folder allows even where the file itself is read-only.
std::optional<Existing> CheckTarget(const fs::path &path) {
    Existing existing;
    if (::stat(path.c_str(), &existing.status) != 0) {
        if (errno == ENOENT) return existing;
        return std::nullopt;
    }
    if (!S_ISREG(existing.status.st_mode)) {
        errno = S_ISDIR(existing.status.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    ::close(fd);
    existing.present = true;
    return existing;
}

// Mode and, where this process may keep them, owner and group of the file being replaced.
bool TakeOverAttributes(int fd, const Existing &existing) {
    if (!existing.present) return true;
    if (::fchown(fd, existing.status.st_uid, existing.status.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), existing.status.st_gid);
    return ::fchmod(fd, existing.status.st_mode & 07777) == 0;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// A file-size limit ends the process with SIGXFSZ at the first write past it. While this guard
// lives, the signal is ignored and the write fails with EFBIG like any other write error.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &m_saved);
    }
    ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &m_saved, nullptr); }
    FileSizeSignalIgnored(const FileSizeSignalIgnored &) = delete;
    FileSizeSignalIgnored &operator=(const FileSizeSignalIgnored &) = delete;

private:
    struct sigaction m_saved {};
};

// A new hidden file beside the target, so that the rename stays within one file system. Its name
// does not grow with the target's, which may already be as long as a name can be. Created with the
// usual 0666 less umask, the mode the target would get if it were created directly.
int CreateBeside(const fs::path &target, fs::path &created) {
    const std::string stem = ".qm471-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = target;
        created.replace_filename(stem + std::to_string(attempt) + ".tmp");
        const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Makes the rename itself durable. The new content is already in place by then, so a failure here
// is not reported as a failed write.
void SyncFolderOf(const fs::path &target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const fs::path &chosen, std::span<const uint8_t> bytes, std::error_code &error) {
    const auto fail = [&error](int code) {
        error = std::error_code(code, std::generic_category());
        return false;
    };
    if (!chosen.has_filename()) return fail(EINVAL);
    const std::optional<fs::path> path = FollowLinks(chosen);
    if (!path) return fail(ELOOP);
    const std::optional<Existing> existing = CheckTarget(*path);
    if (!existing) return fail(errno);

    fs::path temporary;
    const int fd = CreateBeside(*path, temporary);
    if (fd < 0) return fail(errno);

    bool written = false;
    {
        const FileSizeSignalIgnored guard;
        written = TakeOverAttributes(fd, *existing) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    }
    int code = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        code = errno;
    }
    if (written && std::rename(temporary.c_str(), path->c_str()) != 0) {
        written = false;
        code = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return fail(code);
    }
    SyncFolderOf(*path);
    error.clear();
    return true;
}

bool WriteFileAtomically(const fs::path &path, std::span<const uint8_t> bytes) {
    std::error_code ignored;
    return WriteFileAtomically(path, bytes, ignored);
}
