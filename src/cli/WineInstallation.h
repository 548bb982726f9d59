// SPDX-License-Identifier: MIT
// Wine on this PC as `qm471-cli device check` reports it: its version, and where it keeps the
// Windows DLLs a device library may import.
#pragma once

#include <string>
#include <vector>

// The first line `LOADER --version` prints ("wine-8.0 (Debian 8.0~repack-4)"); empty when it prints
// nothing or cannot be run.
std::string WineVersion(const std::string &loader);

// The folders that hold wine's own DLLs for an architecture ("x64" or "x86"): its installation's,
// found beside the loader or in Debian's place, and the prefix's system folders. Only those there.
std::vector<std::string> WineDllFolders(const std::string &loader, const std::string &architecture,
                                        const std::string &prefix);

// The names of the entries of a folder, in no order; none when it cannot be read.
std::vector<std::string> FolderEntries(const std::string &folder);

// Whether `name` is among `entries`, without case, as Windows finds files.
bool HasFileNamed(const std::vector<std::string> &entries, const std::string &name);
