// SPDX-License-Identifier: MIT
// Where a write under a name lands: its folder and its last name, every symbolic link on the way
// followed as the kernel's protected-symlinks rule allows and no further. In a world-writable sticky
// folder (/tmp) only a link of the user's own or of the folder's owner is followed, whatever the
// system's own setting: there another user's link could point the write at any file of ours.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "files/Descriptor.h"

struct WriteTarget {
    Descriptor folder;                    // the folder holding `name`, opened as a path only (O_PATH)
    std::string name;                     // the last name in it: no file yet, or anything but a symbolic link
    std::optional<struct stat> existing;  // what is there now, when something is
};

// Nothing, with `error` saying why, when a link may not be followed (WriteRefusal::kForeignLink),
// a folder on the way is missing or not a folder, the chain of links does not end (ELOOP) or the
// name ends in "." or ".." (EISDIR).
std::optional<WriteTarget> ResolveWriteTarget(const std::filesystem::path &path, std::error_code &error);

// Whether writing `a` and writing `b` would replace the same file: the same existing file
// (device and inode), or the same new name in the same folder. False when either cannot be
// resolved, since that write fails anyway.
bool SameWriteTarget(const std::filesystem::path &a, const std::filesystem::path &b);
