// SPDX-License-Identifier: MIT
#include "files/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

#include "files/Descriptor.h"

namespace {

WholeFile Failed(WholeFile::Outcome outcome, int error = 0) { return {outcome, {}, error}; }

WholeFile FailedWithErrno() {
    const int error = errno;
    return Failed(error == ENOENT ? WholeFile::Outcome::kMissing : WholeFile::Outcome::kFailed, error);
}

// Opens a regular file for reading; anything else is refused, before opening where possible.
std::optional<WholeFile> OpenRegular(const std::filesystem::path &path, Descriptor &file, struct stat &status) {
    if (::stat(path.c_str(), &status) != 0) return FailedWithErrno();
    if (!S_ISREG(status.st_mode)) return Failed(WholeFile::Outcome::kNotRegular);
    // Non-blocking and no controlling terminal, in case the name was switched after the check.
    file = Descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.Valid()) return FailedWithErrno();
    if (::fstat(file.Get(), &status) != 0) return FailedWithErrno();
    if (!S_ISREG(status.st_mode)) return Failed(WholeFile::Outcome::kNotRegular);
    return std::nullopt;
}

// Appends up to `count` bytes, fewer only at the end of the file.
bool Append(int fd, std::string &bytes, std::size_t count) {
    const std::size_t used = bytes.size();
    bytes.resize(used + count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t read = ::read(fd, bytes.data() + used + got, count - got);
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return false;
        if (read == 0) break;
        got += static_cast<std::size_t>(read);
    }
    bytes.resize(used + got);
    return true;
}

// Reads on to the end. Straight into a buffer of the file's size and one byte more, so a file as
// long as it says is read in one call and its end seen in the next; one that grows meanwhile is
// read whole, up to the limit.
WholeFile ReadRest(int fd, WholeFile whole, uintmax_t size, std::size_t maxBytes) {
    std::string &bytes = whole.bytes;
    std::size_t used = bytes.size();
    bytes.resize(std::max<std::size_t>(static_cast<std::size_t>(size), used) + 1);
    for (;;) {
        if (used == bytes.size()) {
            if (used > maxBytes) return Failed(WholeFile::Outcome::kTooLarge);
            bytes.resize(std::min(maxBytes, bytes.size() + bytes.size() / 2 + 4096) + 1);
        }
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FailedWithErrno();
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    if (used > maxBytes) return Failed(WholeFile::Outcome::kTooLarge);
    bytes.resize(used);
    return whole;
}

}  // namespace

WholeFile ReadWholeFile(const std::filesystem::path &path, std::size_t maxBytes, std::string_view signature) {
    Descriptor file;
    struct stat status {};
    if (std::optional<WholeFile> refused = OpenRegular(path, file, status)) return *refused;
    try {
        WholeFile whole{WholeFile::Outcome::kRead, {}, 0};
        if (!Append(file.Get(), whole.bytes, signature.size())) return FailedWithErrno();
        if (!whole.bytes.empty() && whole.bytes != signature) return Failed(WholeFile::Outcome::kWrongStart);
        if (static_cast<uintmax_t>(status.st_size) > maxBytes) return Failed(WholeFile::Outcome::kTooLarge);
        return ReadRest(file.Get(), std::move(whole), static_cast<uintmax_t>(status.st_size), maxBytes);
    } catch (const std::bad_alloc &) {
        return Failed(WholeFile::Outcome::kFailed, ENOMEM);
    }
}

WholeFile ReadFileStart(const std::filesystem::path &path, std::size_t count) {
    Descriptor file;
    struct stat status {};
    if (std::optional<WholeFile> refused = OpenRegular(path, file, status)) return *refused;
    WholeFile start{WholeFile::Outcome::kRead, {}, 0};
    if (!Append(file.Get(), start.bytes, count)) return FailedWithErrno();
    return start;
}

std::string WholeFileProblem(const WholeFile &file) {
    switch (file.outcome) {
        case WholeFile::Outcome::kRead:
            return {};
        case WholeFile::Outcome::kMissing:
            return std::strerror(ENOENT);
        case WholeFile::Outcome::kNotRegular:
            return "not a regular file";
        case WholeFile::Outcome::kTooLarge:
            return "too large";
        case WholeFile::Outcome::kWrongStart:
            return "not of the expected kind";
        case WholeFile::Outcome::kFailed:
            return std::strerror(file.error);
    }
    return {};
}
