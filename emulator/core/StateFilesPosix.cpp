// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/StateFiles.h"
#include "files/AtomicFile.h"
#include "files/WholeFile.h"

namespace {

// Implements the state folder's file access with POSIX calls, leaving whole-file reads and atomic
// replacement to the shared helpers under files/. Failures surface as StateError, with errno's
// text where a system call failed. FileDescriptor owns a descriptor within one function;
// ReadableFile and FolderLock keep theirs for their lifetime. Nothing but FolderLock takes the
// lock, so callers that need several steps to belong together must hold one around them.
std::string Failure(const std::string &what, const std::string &path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Closes the descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        // Negative after a failed open, Release or Close, when there is nothing left to close.
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int Get() const { return m_fd; }
    // Hands the descriptor over to a new owner.
    void Release() { m_fd = -1; }
    // Closes now, so that a failing close can be reported.
    int Close() {
        const int result = ::close(m_fd);
        // Cleared even when the close failed: Linux has freed the number by then, and a second
        // close in the destructor could hit a file opened since.
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

void WriteAll(int fd, std::string_view bytes, const std::string &path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, or the loop could spin without progress. A short write is
        // no failure: the rest goes out in the next round.
        if (written <= 0) throw StateError(Failure("cannot write", path));
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void EnsureFolder(const std::string &folder) {
    if (folder.empty()) throw StateError("the state folder's name is empty");
    // EEXIST also comes back for a plain file of that name, so the stat below decides whether it
    // is a folder. That stat follows links, so a link to a folder passes.
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        throw StateError(Failure("cannot create the state folder", folder));
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) throw StateError(Failure("cannot reach the state folder", folder));
    if (!S_ISDIR(info.st_mode)) throw StateError("the state folder " + folder + " is not a folder");
}

std::optional<std::string> ReadWholeFile(const std::string &path, std::size_t maxBytes) {
    // The conversion to a path picks the helper's overload; given the string itself, this function
    // would call itself without end.
    WholeFile file = ::ReadWholeFile(std::filesystem::path(path), maxBytes);
    switch (file.outcome) {
        case WholeFile::Outcome::kRead:
            return std::move(file.bytes);
        case WholeFile::Outcome::kMissing:
            return std::nullopt;
        case WholeFile::Outcome::kNotRegular:
            throw StateError(path + " is not a plain file");
        case WholeFile::Outcome::kTooLarge:
            throw StateError(path + " is larger than " + std::to_string(maxBytes) + " bytes");
        case WholeFile::Outcome::kWrongStart:  // asked of no state file
        case WholeFile::Outcome::kFailed:
            break;
    }
    throw StateError("cannot read " + path + ": " + WholeFileProblem(file));
}

void WriteFileAtomically(const std::string &path, std::string_view bytes) {
    std::error_code error;
    // Here too the path argument selects the helper rather than this function.
    if (!::WriteFileAtomically(std::filesystem::path(path),
                               {reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()}, error))
        throw StateError("cannot replace " + path + ": " + error.message());
}

void AppendToFile(const std::string &path, std::string_view bytes) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (file.Get() < 0) throw StateError(Failure("cannot open", path));
    WriteAll(file.Get(), bytes, path);
}

void WriteTail(const std::string &path, std::size_t offset, std::string_view bytes) {
    // No O_TRUNC: the bytes before `offset` must survive.
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (file.Get() < 0) throw StateError(Failure("cannot open", path));
    auto at = static_cast<off_t>(offset);
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(file.Get(), bytes.data(), bytes.size(), at);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw StateError(Failure("cannot write", path));
        bytes.remove_prefix(static_cast<std::size_t>(written));
        at += written;
    }
    // `at` now stands just past the last byte written: offset 32 and 16 bytes cut the file at 48,
    // and empty `bytes` cut it at 32. A file shorter than that is extended with zeros.
    if (::ftruncate(file.Get(), at) != 0) throw StateError(Failure("cannot cut", path));
    // Closed by hand because some file systems report a failed write only now, and the destructor
    // would swallow it.
    if (file.Close() != 0) throw StateError(Failure("cannot write", path));
}

void IncrementCounter(const std::string &path) {
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (file.Get() < 0) throw StateError(Failure("cannot open", path));
    // Zeros stand in for whatever the file does not hold, so a newly made, empty file counts as 0
    // and ends up holding 1.
    uint8_t bytes[8] = {};
    if (::pread(file.Get(), bytes, sizeof bytes, 0) < 0) throw StateError(Failure("cannot read", path));
    uint64_t count = 0;
    // Starts at the highest byte, so the result does not depend on the machine's byte order: 2C 01
    // followed by zeros is 300, written back below as 2D 01 for 301.
    for (int i = 7; i >= 0; --i) count = count << 8 | bytes[i];
    ++count;
    for (uint8_t &byte : bytes) byte = static_cast<uint8_t>(count), count >>= 8;
    if (::pwrite(file.Get(), bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        throw StateError(Failure("cannot write", path));
    if (file.Close() != 0) throw StateError(Failure("cannot write", path));
}

std::shared_ptr<const ReadableFile> ReadableFile::Open(const std::string &path, std::size_t maxBytes) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT) return nullptr;
        throw StateError(Failure("cannot open", path));
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the checks hold for the very file that will be
    // read even if the path is replaced meanwhile.
    if (::fstat(file.Get(), &info) != 0) throw StateError(Failure("cannot inspect", path));
    if (!S_ISREG(info.st_mode)) throw StateError(path + " is not a plain file");
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size > maxBytes) throw StateError(path + " is larger than " + std::to_string(maxBytes) + " bytes");
    const int fd = file.Get();
    file.Release();
    // The constructor is private, so std::make_shared could not reach it. The new object closes
    // the descriptor from here on.
    return std::shared_ptr<const ReadableFile>(new ReadableFile(fd, path, size));
}

ReadableFile::ReadableFile(NativeFile file, std::string path, std::size_t size)
    : m_file(file), m_path(std::move(path)), m_size(size) {}

ReadableFile::~ReadableFile() { ::close(m_file); }

void ReadableFile::ReadAt(std::size_t offset, uint8_t *into, std::size_t count) const {
    while (count > 0) {
        // pread leaves the descriptor's position alone, so reads do not depend on the order of
        // earlier ones.
        const ssize_t got = ::pread(m_file, into, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw StateError(Failure("cannot read", m_path));
        // The size was taken at opening; a file cut shorter since then ends here instead of
        // looping forever.
        if (got == 0) throw StateError(m_path + " ended early");
        into += got;
        offset += static_cast<std::size_t>(got);
        count -= static_cast<std::size_t>(got);
    }
}

FolderLock::FolderLock(const std::string &folder) {
    const std::string path = folder + "/lock";
    // O_CREAT makes the lock file but not its folder, which must exist already.
    m_file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_file < 0) throw StateError(Failure("cannot open the lock file", path));
    // Not flock: wine never sees those. An open file description lock conflicts with the POSIX
    // record lock wine takes for the DLL's LockFileEx, and, unlike a classic record lock, with
    // another descriptor of this same process too.
    struct flock wholeFile {};
    // l_start and l_len stay zero, which means from the first byte to the end however far the file
    // grows. l_pid must be zero as well for this kind of lock.
    wholeFile.l_type = F_WRLCK;
    wholeFile.l_whence = SEEK_SET;
    while (::fcntl(m_file, F_OFD_SETLKW, &wholeFile) != 0) {
        if (errno == EINTR) continue;
        // The text is built before the close, which may change errno. The close is needed because
        // a constructor that throws never gets its destructor run.
        const std::string message = Failure("cannot lock", path);
        ::close(m_file);
        throw StateError(message);
    }
}

// Closing releases the lock, as no other descriptor shares this open file description. The lock
// file stays in the folder for the next holder.
FolderLock::~FolderLock() { ::close(m_file); }
