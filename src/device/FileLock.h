// SPDX-License-Identifier: MIT
// An exclusive advisory lock (flock) on a file in the user's runtime folder, held between
// processes of the same user.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

// $XDG_RUNTIME_DIR/NAME when that is an absolute folder. Otherwise (cron, a su shell) NAME in
// $XDG_STATE_HOME/qm471/run (~/.local/state/qm471/run), made mode 0700 here when missing: a folder
// only this user can make. A name in the shared temporary folder, even a folder qm471-UID there,
// could be made first by another user, and every command of this one would be refused.
std::filesystem::path RuntimeFilePath(const std::string &name);

class FileLock {
public:
    enum class Result {
        Taken,
        Busy,         // another process holds it for the whole wait
        Unavailable,  // the lock file cannot be opened: nobody can be kept out
        Foreign,      // the file or its folder is not the user's own (Refusal() says which): not used
    };

    explicit FileLock(std::filesystem::path path) : m_path(std::move(path)) {}
    ~FileLock() { Release(); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Tries at once and then every few milliseconds until `wait` has passed. The lock file must be
    // a regular file of this user's, in a folder of this user's that nobody else may write to:
    // another user could otherwise hold it, or make it so that it keeps nobody out.
    Result Take(std::chrono::milliseconds wait);
    void Release();
    const std::filesystem::path &Path() const { return m_path; }
    // With Foreign: what is wrong, as a few English words ("belongs to another user").
    const std::string &Refusal() const { return m_refusal; }

private:
    Result Refuse(std::string why);

    std::filesystem::path m_path;
    int m_fd = -1;
    std::string m_refusal;
};
