// SPDX-License-Identifier: MIT
#include "files/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>

#include "files/Descriptor.h"
#include "files/WriteTarget.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryPrefix = ".qm471-";
constexpr std::string_view kTemporarySuffix = ".tmp";

// Mode and, where this process may keep them, owner and group of the file being replaced.
bool TakeOverAttributes(int fd, const std::optional<struct stat> &existing) {
    if (!existing) return true;
    if (::fchown(fd, existing->st_uid, existing->st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
    return ::fchmod(fd, existing->st_mode & 07777) == 0;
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

// ".qm471-PID-N.tmp": its name does not grow with the target's, which may already be as long as a
// name can be.
std::string TemporaryName(int attempt) {
    return std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" + std::to_string(attempt) +
           std::string(kTemporarySuffix);
}

// The process that named a temporary file, or 0 when the name is not one of ours.
pid_t TemporaryOwner(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return 0;
    name = name.substr(kTemporaryPrefix.size(), name.size() - kTemporaryPrefix.size() - kTemporarySuffix.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || pid <= 0 || end == name.data() + name.size() || *end != '-') return 0;
    int attempt = 0;
    const auto [last, attemptError] = std::from_chars(end + 1, name.data() + name.size(), attempt);
    return attemptError == std::errc() && last == name.data() + name.size() ? pid : 0;
}

// What a process killed between naming its temporary file and the rename left: a temporary of
// this user's whose process is gone. This process's own are left alone, in case another thread
// of it is writing.
void RemoveStaleTemporaries(int folder) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR *entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    while (const dirent *entry = ::readdir(entries)) {
        const pid_t owner = TemporaryOwner(entry->d_name);
        if (owner == 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
        struct stat status {};
        if (::fstatat(listing, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid())
            ::unlinkat(listing, entry->d_name, 0);
    }
    ::closedir(entries);
}

// A named new file in the folder, for file systems without unnamed ones. Created with the usual
// 0666 less umask, the mode the target would get if it were created directly.
Descriptor CreateNamed(int folder, std::string &name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(attempt);
        Descriptor file(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.Valid() || errno != EEXIST) return file;
    }
    return Descriptor();
}

// Gives the unnamed file `fd` a temporary name in the folder.
bool NameUnnamed(int fd, int folder, std::string &name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(attempt);
        if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// Puts the written file in place. An unnamed file becomes a new target in one step; one that
// replaces a file gets a temporary name for the moment of the rename, which no link can replace.
bool PutInPlace(int fd, bool unnamed, std::string &temporary, int folder, const std::string &name, bool replacing) {
    if (unnamed && !replacing) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) return false;  // else it appeared meanwhile: it is replaced
    }
    if (unnamed && !NameUnnamed(fd, folder, temporary)) return false;
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0) return true;
    const int code = errno;
    ::unlinkat(folder, temporary.c_str(), 0);
    errno = code;
    return false;
}

// Makes the new name itself durable. The content is already in place by then, so a failure here
// is not reported as a failed write.
void SyncFolder(int folder) {
    const Descriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.Valid()) ::fsync(readable.Get());
}

bool IsInput(const struct stat &target, const std::vector<fs::path> &inputs) {
    for (const fs::path &input : inputs) {
        struct stat status {};
        if (::stat(input.c_str(), &status) == 0 && status.st_dev == target.st_dev && status.st_ino == target.st_ino)
            return true;
    }
    return false;
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

void AtomicFileWriter::Abandon() {
    if (m_file.Valid() && !m_unnamed) ::unlinkat(m_target->folder.Get(), m_temporary.c_str(), 0);
    m_file = Descriptor();
    m_target.reset();
}

bool AtomicFileWriter::Fail(std::error_code code, std::error_code &error) {
    Abandon();
    error = code;
    return false;
}

bool AtomicFileWriter::Open(const fs::path &path, std::error_code &error, const std::vector<fs::path> &inputs) {
    Abandon();
    const auto failWith = [this, &error](int code) { return Fail({code, std::generic_category()}, error); };
    if (!path.has_filename()) return failWith(EINVAL);
    m_target = ResolveWriteTarget(path, error);
    if (!m_target) return false;
    const int folder = m_target->folder.Get();
    if (m_target->existing) {
        if (!S_ISREG(m_target->existing->st_mode))
            return failWith(S_ISDIR(m_target->existing->st_mode) ? EISDIR : EINVAL);
        if (IsInput(*m_target->existing, inputs)) return Fail(WriteRefusal::kOntoInput, error);
        // The rename needs only the folder's permission; the file's own must allow writing too.
        const Descriptor writable(
            ::openat(folder, m_target->name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
        if (!writable.Valid()) return failWith(errno);
    }

    RemoveStaleTemporaries(folder);
    m_file = Descriptor(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    m_unnamed = m_file.Valid();
    if (!m_unnamed) m_file = CreateNamed(folder, m_temporary);
    if (!m_file.Valid()) return failWith(errno);
    if (!TakeOverAttributes(m_file.Get(), m_target->existing)) return failWith(errno);
    error.clear();
    return true;
}

bool AtomicFileWriter::Write(std::span<const uint8_t> bytes, std::error_code &error) {
    if (!m_file.Valid()) return Fail({EBADF, std::generic_category()}, error);
    const FileSizeSignalIgnored guard;
    if (!WriteAll(m_file.Get(), bytes)) return Fail({errno, std::generic_category()}, error);
    return true;
}

bool AtomicFileWriter::Commit(std::error_code &error) {
    if (!m_file.Valid()) return Fail({EBADF, std::generic_category()}, error);
    if (::fsync(m_file.Get()) != 0) return Fail({errno, std::generic_category()}, error);
    const int folder = m_target->folder.Get();
    if (!PutInPlace(m_file.Get(), m_unnamed, m_temporary, folder, m_target->name, m_target->existing.has_value())) {
        const int code = errno;
        m_unnamed = true;  // PutInPlace removed any name it gave the file
        return Fail({code, std::generic_category()}, error);
    }
    SyncFolder(folder);
    m_file = Descriptor();
    m_target.reset();
    error.clear();
    return true;
}

bool WriteFileAtomically(const fs::path &path, std::span<const uint8_t> bytes, std::error_code &error,
                         const std::vector<fs::path> &inputs) {
    AtomicFileWriter writer;
    return writer.Open(path, error, inputs) && writer.Write(bytes, error) && writer.Commit(error);
}

bool WriteFileAtomically(const fs::path &path, std::span<const uint8_t> bytes) {
    std::error_code ignored;
    return WriteFileAtomically(path, bytes, ignored);
}
