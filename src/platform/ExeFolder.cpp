// SPDX-License-Identifier: MIT
#include "platform/ExeFolder.h"

#include <unistd.h>

#include <string>

#include "platform/PathBytes.h"

namespace {

QString testFolder;

// The kernel's link to the running executable names its real file; a name longer than the
// buffer comes back cut, so the buffer grows until the whole name fits.
QString ExecutablePath() {
    std::string bytes(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", bytes.data(), bytes.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < bytes.size()) {
            bytes.resize(static_cast<std::size_t>(length));
            return PathFromBytes(bytes);
        }
        bytes.resize(bytes.size() * 2);
    }
}

}  // namespace

QString CutAfterLastSeparator(const QString &path) {
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    return cut < 0 ? QString() : path.left(cut + 1);
}

QString ExeFolder() {
    if (!testFolder.isEmpty()) return testFolder;
    static const QString folder = CutAfterLastSeparator(ExecutablePath());
    return folder;
}

void SetExeFolderForTesting(const QString &folder) { testFolder = folder; }
