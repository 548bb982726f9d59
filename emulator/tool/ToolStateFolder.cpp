// SPDX-License-Identifier: MIT
#include "tool/ToolStateFolder.h"

#include <unistd.h>

#include <cstdlib>

#include "core/StateFiles.h"
#include "files/UserFiles.h"

// Lets the environment variable decide first, and otherwise derives the folder from the running
// executable's own path.
std::string ToolStateFolder() {
    const char *chosen = std::getenv("QM471_EMU_STATE");
    if (chosen && *chosen) return chosen;
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) throw StateError("cannot find the tool's own file");
    // readlink adds no terminating zero, so the length bounds the string.
    const std::string executable(path, static_cast<std::size_t>(length));
    return UserFilePath(UserFile::EmulatedLoggerState, executable.substr(0, executable.rfind('/') + 1));
}
