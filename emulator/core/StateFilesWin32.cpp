// SPDX-License-Identifier: MIT
#include <windows.h>

#include <algorithm>
#include <climits>

#include "core/StateFiles.h"
#include "core/WindowsText.h"

namespace {

// Every file is shared for reading, writing and deleting, so that a file one part of a session
// holds open (records.bin) may still be replaced by a rename, as on Linux.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// `code` is taken before anything else can change the last error.
std::string Failure(const char *what, const std::string &path, DWORD code = GetLastError()) {
    return std::string(what) + " " + path + ": " + WindowsErrorText(code);
}

bool Missing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// Closes the handle when it goes out of scope.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle() {
        if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    HANDLE Get() const { return m_handle; }
    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    // Hands the handle over to a new owner.
    void Release() { m_handle = INVALID_HANDLE_VALUE; }
    // Closes now, so that a failing close can be reported.
    bool Close() {
        const bool closed = CloseHandle(m_handle) != 0;
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

HANDLE OpenFile(const std::string &path, DWORD access, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    return CreateFileW(WideText(path).c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
}

// Opens a file for reading, or a folder, so that a folder is reported as "not a plain file" as on
// Linux rather than as access denied.
HANDLE OpenForReading(const std::string &path) {
    return OpenFile(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
}

// The size of a plain file; throws StateError for a folder or a device. FileStandardInfo rather
// than GetFileInformationByHandle, which under wine takes about a millisecond where this takes
// microseconds, and a session asks three times.
std::size_t PlainFileSize(HANDLE file, const std::string &path) {
    FILE_STANDARD_INFO info{};
    if (!GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info))
        throw StateError(Failure("cannot inspect", path));
    if (info.Directory || GetFileType(file) != FILE_TYPE_DISK) throw StateError(path + " is not a plain file");
    const auto size = static_cast<uint64_t>(info.EndOfFile.QuadPart);
    if (size > SIZE_MAX) throw StateError(path + " is too large");
    return static_cast<std::size_t>(size);
}

OVERLAPPED At(uint64_t offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

// WriteFile takes at most a DWORD's worth at a time.
DWORD Portion(std::size_t bytes) { return static_cast<DWORD>(std::min<std::size_t>(bytes, 1u << 30)); }

// Writes all of `bytes` from the file's current position.
void WriteAll(HANDLE file, std::string_view bytes, const std::string &path) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), Portion(bytes.size()), &written, nullptr) || written == 0)
            throw StateError(Failure("cannot write", path));
        bytes.remove_prefix(written);
    }
}

}  // namespace

void EnsureFolder(const std::string &folder) {
    if (folder.empty()) throw StateError("the state folder's name is empty");
    if (!CreateDirectoryW(WideText(folder).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw StateError(Failure("cannot create the state folder", folder));
    const DWORD attributes = GetFileAttributesW(WideText(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw StateError(Failure("cannot reach the state folder", folder));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) throw StateError("the state folder " + folder + " is not a folder");
}

std::optional<std::string> ReadWholeFile(const std::string &path, std::size_t maxBytes) {
    FileHandle file(OpenForReading(path));
    if (!file.Valid()) {
        if (Missing(GetLastError())) return std::nullopt;
        throw StateError(Failure("cannot open", path));
    }
    if (PlainFileSize(file.Get(), path) > maxBytes)
        throw StateError(path + " is larger than " + std::to_string(maxBytes) + " bytes");
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) throw StateError(Failure("cannot read", path));
        if (got == 0) break;
        // The file may grow while it is read.
        if (bytes.size() + got > maxBytes)
            throw StateError(path + " is larger than " + std::to_string(maxBytes) + " bytes");
        bytes.append(buffer, got);
    }
    return bytes;
}

void WriteFileAtomically(const std::string &path, std::string_view bytes) {
    const std::string temporary = path + ".new";
    FileHandle file(OpenFile(temporary, GENERIC_WRITE, CREATE_ALWAYS));
    if (!file.Valid()) throw StateError(Failure("cannot create", temporary));
    WriteAll(file.Get(), bytes, temporary);
    if (!file.Close()) throw StateError(Failure("cannot write", temporary));
    if (!MoveFileExW(WideText(temporary).c_str(), WideText(path).c_str(), MOVEFILE_REPLACE_EXISTING))
        throw StateError(Failure("cannot replace", path));
}

void AppendToFile(const std::string &path, std::string_view bytes) {
    FileHandle file(OpenFile(path, FILE_APPEND_DATA, OPEN_ALWAYS));
    if (!file.Valid()) throw StateError(Failure("cannot open", path));
    WriteAll(file.Get(), bytes, path);
}

void WriteTail(const std::string &path, std::size_t offset, std::string_view bytes) {
    FileHandle file(OpenFile(path, GENERIC_WRITE, OPEN_ALWAYS));
    if (!file.Valid()) throw StateError(Failure("cannot open", path));
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN)) throw StateError(Failure("cannot write", path));
    WriteAll(file.Get(), bytes, path);
    if (!SetEndOfFile(file.Get())) throw StateError(Failure("cannot cut", path));
    if (!file.Close()) throw StateError(Failure("cannot write", path));
}

void IncrementCounter(const std::string &path) {
    FileHandle file(OpenFile(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS));
    if (!file.Valid()) throw StateError(Failure("cannot open", path));
    uint8_t bytes[8] = {};
    OVERLAPPED start = At(0);
    DWORD got = 0;
    if (!ReadFile(file.Get(), bytes, sizeof bytes, &got, &start) && GetLastError() != ERROR_HANDLE_EOF)
        throw StateError(Failure("cannot read", path));
    uint64_t count = 0;
    for (int i = 7; i >= 0; --i) count = count << 8 | bytes[i];
    ++count;
    for (uint8_t &byte : bytes) byte = static_cast<uint8_t>(count), count >>= 8;
    start = At(0);
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes, sizeof bytes, &written, &start) || written != sizeof bytes)
        throw StateError(Failure("cannot write", path));
    if (!file.Close()) throw StateError(Failure("cannot write", path));
}

std::shared_ptr<const ReadableFile> ReadableFile::Open(const std::string &path, std::size_t maxBytes) {
    FileHandle file(OpenForReading(path));
    if (!file.Valid()) {
        if (Missing(GetLastError())) return nullptr;
        throw StateError(Failure("cannot open", path));
    }
    const std::size_t size = PlainFileSize(file.Get(), path);
    if (size > maxBytes) throw StateError(path + " is larger than " + std::to_string(maxBytes) + " bytes");
    const HANDLE handle = file.Get();
    file.Release();
    return std::shared_ptr<const ReadableFile>(new ReadableFile(handle, path, size));
}

ReadableFile::ReadableFile(NativeFile file, std::string path, std::size_t size)
    : m_file(file), m_path(std::move(path)), m_size(size) {}

ReadableFile::~ReadableFile() { CloseHandle(m_file); }

void ReadableFile::ReadAt(std::size_t offset, uint8_t *into, std::size_t count) const {
    while (count > 0) {
        OVERLAPPED position = At(offset);
        DWORD got = 0;
        if (!ReadFile(m_file, into, Portion(count), &got, &position)) {
            if (GetLastError() == ERROR_HANDLE_EOF) throw StateError(m_path + " ended early");
            throw StateError(Failure("cannot read", m_path));
        }
        if (got == 0) throw StateError(m_path + " ended early");
        into += got;
        offset += got;
        count -= got;
    }
}

// LockFileEx from offset 0 over the largest length is the whole file; wine takes it as a POSIX
// record lock over the whole file, which the Linux side's open file description lock honours.
FolderLock::FolderLock(const std::string &folder) {
    const std::string path = folder + "/lock";
    m_file = OpenFile(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (m_file == INVALID_HANDLE_VALUE) throw StateError(Failure("cannot open the lock file", path));
    OVERLAPPED fromStart = At(0);
    if (!LockFileEx(m_file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &fromStart)) {
        const std::string message = Failure("cannot lock", path);
        CloseHandle(m_file);
        throw StateError(message);
    }
}

// The lock is given back before the handle closes: Windows frees the locks of a closed handle
// only when it gets round to it.
FolderLock::~FolderLock() {
    OVERLAPPED fromStart = At(0);
    UnlockFileEx(m_file, 0, MAXDWORD, MAXDWORD, &fromStart);
    CloseHandle(m_file);
}
