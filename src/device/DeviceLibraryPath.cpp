// SPDX-License-Identifier: MIT
#include "device/DeviceLibraryPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <system_error>

#include "device/LoggerAbi.h"
#include "files/AtomicFile.h"
#include "files/UserFiles.h"

namespace {

// Far more than any path the system accepts; a bigger file is not a stored choice.
constexpr std::size_t kLongestChoice = 64 * 1024;

}  // namespace

DeviceLibrary ChooseDeviceLibrary(const std::string &exeFolder) {
    const char *chosen = std::getenv("QM471_DEVICE_LIBRARY");
    if (chosen && *chosen) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(chosen, error);
        // A failure leaves the path empty but still names the variable as the chooser: a set
        // variable never falls through to the stored choice or the program's folder.
        return {error ? std::string() : absolute.string(), LibraryChoice::Variable};
    }
    if (exeFolder.empty()) return {};
    if (std::string stored = ReadStoredChoice(StoredChoiceFile(exeFolder)); !stored.empty())
        return {std::move(stored), LibraryChoice::Stored};
    return {exeFolder + logger_abi::kLibraryFileName, LibraryChoice::BesideProgram};
}

std::string DeviceLibraryPath(const std::string &exeFolder) { return ChooseDeviceLibrary(exeFolder).path; }

std::string StoredChoiceFile(const std::string &exeFolder) {
    return exeFolder.empty() ? std::string() : UserFilePath(UserFile::DeviceLibraryChoice, exeFolder);
}

// Each failure ends in an empty string, which ChooseDeviceLibrary takes as no stored choice and
// goes on to the library beside the program.
std::string ReadStoredChoice(const std::string &file) {
    // Non-blocking, so a pipe put in the file's place cannot hold the program up.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    std::string bytes;
    struct stat info {};
    // The open descriptor is examined, not the name, so the file checked is the one that is read.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= kLongestChoice) {
        // One byte more than the limit shows up a file that grew after fstat: got then reaches
        // 65537, and the resize below drops everything instead of keeping a cut path.
        bytes.resize(kLongestChoice + 1);
        std::size_t got = 0;
        // A read may return fewer bytes than asked for, so the loop runs until end of file or a
        // full buffer.
        for (ssize_t n; got < bytes.size() && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // Part of a path could name another file, so what was read before the error is
                // dropped too.
                got = 0;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got > kLongestChoice ? 0 : got);
    }
    ::close(fd);
    // Takes off just the one newline StoreChoice added, so a path that itself ends in a newline
    // comes back whole.
    if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
    // A name with a zero byte in it names no file.
    return bytes.find('\0') == std::string::npos ? bytes : std::string();
}

bool StoreChoice(const std::string &file, const std::string &libraryPath, std::error_code &error) {
    const std::string line = libraryPath + "\n";
    return WriteFileAtomically(file, std::span(reinterpret_cast<const uint8_t *>(line.data()), line.size()), error);
}

int ForgetChoice(const std::string &file) { return ::unlink(file.c_str()) == 0 ? 0 : errno; }
