// SPDX-License-Identifier: MIT
// An exclusive advisory lock (flock) on a file in the user's runtime folder, held between
// processes of the same user.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

// $XDG_RUNTIME_DIR/NAME when that is an absolute folder; otherwise NAME with the user id put in
// front of its extension, in the temporary folder, which other users share.
std::filesystem::path RuntimeFilePath(const std::string &name);

class FileLock {
public:
    enum class Result {
        Taken,
        Busy,         // another process holds it for the whole wait
        Unavailable,  // the lock file cannot be opened: nobody can be kept out
    };

    explicit FileLock(std::filesystem::path path) : m_path(std::move(path)) {}
    ~FileLock() { Release(); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Tries at once and then every few milliseconds until `wait` has passed.
    Result Take(std::chrono::milliseconds wait);
    void Release();
    const std::filesystem::path &Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    int m_fd = -1;
};
