// SPDX-License-Identifier: MIT
// Takes the emulated logger's folder lock exactly as RH_Temp.dll does (the folder found the DLL's
// way, the Win32 file layer) and holds it until its input ends, so a test under wine can watch the
// Linux side wait for it, and it for the Linux side. Says "trying" before it asks for the lock and
// "locked" once it has it.
#include <cstdio>

#include "core/StateFiles.h"
#include "library/StateFolder.h"

namespace {

void Say(const char *line) {
    std::puts(line);
    std::fflush(stdout);
}

}  // namespace

int main() {
    try {
        const std::string folder = StateFolder();
        EnsureFolder(folder);
        Say("trying");
        FolderLock lock(folder);
        Say("locked");
        while (std::getchar() != EOF) {
        }
    } catch (const StateError &problem) {
        std::fprintf(stderr, "qm471-emu-lock-holder: %s\n", problem.what());
        return 1;
    }
    return 0;
}
