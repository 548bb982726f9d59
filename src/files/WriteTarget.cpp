// SPDX-License-Identifier: MIT
#include "files/WriteTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "files/WriteRefusal.h"

namespace {

// Walks a path one name at a time, holding the current folder open, to find where a write would
// land. ResolveWriteTarget takes names from a queue and puts a link's target back at its front, so
// links in the middle and at the end go through the same steps. Each name is looked up relative to
// the open folder, so renaming a folder already passed does not divert the walk. SameWriteTarget
// resolves two paths this way and compares what they reach.
constexpr int kMaxLinks = 40;  // the kernel's own limit

// The names of a path, in order. A trailing slash counts as a last ".", so that a path naming a
// folder is never taken for a file inside it.
std::deque<std::string> Names(const std::string &path) {
    std::deque<std::string> names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!name.empty()) names.push_back(name);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (!path.empty() && path.back() == '/') names.push_back(".");
    return names;
}

Descriptor OpenFolder(int at, const char *name) {
    return Descriptor(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The kernel's protected-symlinks rule: in a sticky folder anyone may write to, a link is followed
// only when it belongs to the one following it or to the folder's owner.
bool MayFollow(int folder, const struct stat &link) {
    struct stat status {};
    if (::fstat(folder, &status) != 0) return false;
    // Both bits are needed: mode 1777 counts as shared, while 0777 or 1770 does not.
    const bool shared = (status.st_mode & S_ISVTX) && (status.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

bool ReadLink(int folder, const std::string &name, std::string &target) {
    target.assign(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size());
        if (length < 0) return false;
        // readlinkat cuts a long target silently and adds no zero, so only a result shorter than
        // the buffer is surely whole: a 256-byte target is read again with 512.
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return true;
        }
        target.resize(target.size() * 2);
    }
}

}  // namespace

std::optional<WriteTarget> ResolveWriteTarget(const std::filesystem::path &path, std::error_code &error) {
    const auto fail = [&error](std::error_code code) -> std::optional<WriteTarget> {
        error = code;
        return std::nullopt;
    };
    const auto failWithErrno = [&fail]() { return fail({errno, std::generic_category()}); };
    std::deque<std::string> names = Names(path.native());
    if (names.empty()) return fail({EISDIR, std::generic_category()});
    Descriptor folder = OpenFolder(AT_FDCWD, path.native().front() == '/' ? "/" : ".");
    if (!folder.Valid()) return failWithErrno();
    int links = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        const bool last = names.empty();
        if (name == "." || name == "..") {
            if (last) return fail({EISDIR, std::generic_category()});
            // Links before it are already resolved, so ".." is the real parent of the folder
            // reached.
            if (name == "..") folder = OpenFolder(folder.Get(), "..");
            if (!folder.Valid()) return failWithErrno();
            continue;
        }
        struct stat status {};
        if (::fstatat(folder.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // Only the last name may be missing: it is the file to create. A dangling link gets
            // here under its target's name, so the new file belongs there.
            if (errno == ENOENT && last) return WriteTarget{std::move(folder), name, std::nullopt};
            return failWithErrno();
        }
        if (S_ISLNK(status.st_mode)) {
            if (++links > kMaxLinks) return fail({ELOOP, std::generic_category()});
            if (!MayFollow(folder.Get(), status)) return fail(WriteRefusal::kForeignLink);
            std::string target;
            if (!ReadLink(folder.Get(), name, target)) return failWithErrno();
            if (target.empty()) return fail({ENOENT, std::generic_category()});
            std::deque<std::string> targetNames = Names(target);
            // For "a/link/b" with a link to "x/y", the queue "b" becomes "x", "y", "b".
            names.insert(names.begin(), targetNames.begin(), targetNames.end());
            // An absolute target restarts at the root; a relative one goes on from the folder
            // holding the link.
            if (target.front() == '/') folder = OpenFolder(AT_FDCWD, "/");
            if (!folder.Valid()) return failWithErrno();
            continue;
        }
        if (last) return WriteTarget{std::move(folder), name, status};
        // O_NOFOLLOW makes this fail if a link has taken the name's place since fstatat.
        folder = OpenFolder(folder.Get(), name.c_str());
        if (!folder.Valid()) return failWithErrno();
    }
    return fail({EISDIR, std::generic_category()});
}

bool SameWriteTarget(const std::filesystem::path &a, const std::filesystem::path &b) {
    std::error_code ignored;
    const std::optional<WriteTarget> first = ResolveWriteTarget(a, ignored);
    const std::optional<WriteTarget> second = ResolveWriteTarget(b, ignored);
    if (!first || !second) return false;
    // Two hard links to one file count as the same here, though their names differ.
    if (first->existing && second->existing)
        return first->existing->st_dev == second->existing->st_dev &&
               first->existing->st_ino == second->existing->st_ino;
    if (first->existing || second->existing) return false;
    struct stat firstFolder {};
    struct stat secondFolder {};
    return ::fstat(first->folder.Get(), &firstFolder) == 0 && ::fstat(second->folder.Get(), &secondFolder) == 0 &&
           firstFolder.st_dev == secondFolder.st_dev && firstFolder.st_ino == secondFolder.st_ino &&
           first->name == second->name;
}
