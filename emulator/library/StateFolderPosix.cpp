// SPDX-License-Identifier: MIT
#include "library/StateFolder.h"

#include <dlfcn.h>

#include <cstdlib>

#include "core/StateFiles.h"
#include "files/UserFiles.h"

namespace {

// Finds the state folder from the environment, or else from where this library was loaded: dladdr
// on StateFolder's own address names the file that contains it.
std::string LibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&StateFolder), &info) == 0 || !info.dli_fname)
        throw StateError("cannot find the emulated logger library's own file");
    const std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    // A library directly under the root gives an empty text here, which the slash added in
    // StateFolder turns into "/".
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::string StateFolder() {
    const char *chosen = std::getenv("QM471_EMU_STATE");
    if (chosen && *chosen) return chosen;
    return UserFilePath(UserFile::EmulatedLoggerState, LibraryFolder() + "/");
}
