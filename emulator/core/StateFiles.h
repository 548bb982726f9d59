// SPDX-License-Identifier: MIT
// Plain file access for the state folder: bounded reads, atomic replacement, the folder lock.
// One interface, two implementations: StateFilesPosix.cpp for libRH_Temp.so and qm471-emu,
// StateFilesWin32.cpp for RH_Temp.dll. Paths are UTF-8 with "/" between names on both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#ifdef _WIN32
using NativeFile = void *;  // a HANDLE
#else
using NativeFile = int;  // a file descriptor
#endif

// The state folder or one of its files cannot be used; the text is one line for the user.
class StateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Creates the folder when it is missing (not its parents).
void EnsureFolder(const std::string &folder);

// The file's bytes, or nullopt when it does not exist. Throws StateError when it cannot be read
// or is larger than `maxBytes`.
std::optional<std::string> ReadWholeFile(const std::string &path, std::size_t maxBytes);

// Writes a temporary file beside `path` and renames it over `path`, so a reader sees the old
// bytes or the new ones, never a mix.
void WriteFileAtomically(const std::string &path, std::string_view bytes);

void AppendToFile(const std::string &path, std::string_view bytes);

// Writes `bytes` at `offset` and ends the file right after them, so that whatever lay past
// `offset` (an append a crash cut short) is gone.
void WriteTail(const std::string &path, std::size_t offset, std::string_view bytes);

// Adds one to the little-endian 64-bit count at the start of the file, in place (never by a rename:
// a reader may keep the file mapped), making the file when it is missing. Called under the folder
// lock.
void IncrementCounter(const std::string &path);

// A plain file opened for positioned reads, so a caller reads only the bytes it needs.
class ReadableFile {
public:
    // Nullptr when the file does not exist. Throws StateError when it cannot be opened, is not a
    // plain file or is larger than `maxBytes`.
    static std::shared_ptr<const ReadableFile> Open(const std::string &path, std::size_t maxBytes);
    ~ReadableFile();
    ReadableFile(const ReadableFile &) = delete;
    ReadableFile &operator=(const ReadableFile &) = delete;

    std::size_t Size() const { return m_size; }
    // Reads `count` bytes at `offset`, which lie within Size(). Throws StateError when it cannot.
    void ReadAt(std::size_t offset, uint8_t *into, std::size_t count) const;

private:
    ReadableFile(NativeFile file, std::string path, std::size_t size);
    NativeFile m_file;
    std::string m_path;
    std::size_t m_size;
};

// Holds an exclusive lock on the whole of the folder's lock file for its lifetime; waits for other
// holders. Both implementations take a lock that wine's file locks honour: an open file description
// lock (fcntl) here, LockFileEx in the DLL, which wine turns into a POSIX record lock.
class FolderLock {
public:
    explicit FolderLock(const std::string &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    NativeFile m_file;
};
