// SPDX-License-Identifier: MIT
#include "files/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

WholeFile Failed(WholeFile::Outcome outcome, int error = 0) { return {outcome, {}, error}; }

// Closes the descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

WholeFile ReadWholeFile(const std::filesystem::path &path, std::size_t maxBytes) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return Failed(errno == ENOENT ? WholeFile::Outcome::kMissing : WholeFile::Outcome::kFailed, errno);
    if (!S_ISREG(status.st_mode)) return Failed(WholeFile::Outcome::kNotRegular);
    // Non-blocking and no controlling terminal, in case the name was switched after the check.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0)
        return Failed(errno == ENOENT ? WholeFile::Outcome::kMissing : WholeFile::Outcome::kFailed, errno);
    if (::fstat(file.Get(), &status) != 0) return Failed(WholeFile::Outcome::kFailed, errno);
    if (!S_ISREG(status.st_mode)) return Failed(WholeFile::Outcome::kNotRegular);
    const auto size = static_cast<uintmax_t>(status.st_size);
    if (size > maxBytes) return Failed(WholeFile::Outcome::kTooLarge);

    // Straight into a buffer of the file's size and one byte more, so a file as long as it says is
    // read in one call and its end seen in the next; one that grows meanwhile is read whole.
    WholeFile whole{WholeFile::Outcome::kRead, {}, 0};
    std::string &bytes = whole.bytes;
    bytes.resize(static_cast<std::size_t>(size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > maxBytes) return Failed(WholeFile::Outcome::kTooLarge);
            bytes.resize(std::min(maxBytes, bytes.size() + bytes.size() / 2 + 4096) + 1);
        }
        const ssize_t got = ::read(file.Get(), bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Failed(WholeFile::Outcome::kFailed, errno);
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    if (used > maxBytes) return Failed(WholeFile::Outcome::kTooLarge);
    bytes.resize(used);
    return whole;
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
        case WholeFile::Outcome::kFailed:
            return std::strerror(file.error);
    }
    return {};
}
