// SPDX-License-Identifier: MIT
#include "platform/ToolkitLog.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Sends Qt's messages to a log file: SendToolkitMessagesToLog stores the program name and installs
// Append, which makes the folders, then opens, extends and closes the log for each message. The
// name is kept as a bare pointer, so the caller's string must outlive the logging.
const char *g_program = "qm471";

std::string StateFolder() {
    const char *state = std::getenv("XDG_STATE_HOME");
    // Only an absolute path counts; a relative or unset value falls through to HOME, and then to
    // /tmp.
    if (state && *state == '/') return std::string(state) + "/qm471";
    const char *home = std::getenv("HOME");
    return std::string(home && *home == '/' ? home : "/tmp") + "/.local/state/qm471";
}

void MakeFolders(const std::string &path) {
    // The search starts at 1 to pass the leading slash: "/a/b" makes "/a", then "/a/b" in the
    // round that finds no further slash.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        // A folder that already exists is the usual case after the first message, so it must not
        // end the walk.
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

const std::string &LogPath() {
    static const std::string path = StateFolder() + "/qt.log";
    return path;
}

void Append(QtMsgType, const QMessageLogContext &, const QString &message) {
    MakeFolders(StateFolder());
    if (std::FILE *log = std::fopen(LogPath().c_str(), "a")) {
        std::fprintf(log, "%s %s: %s\n", qPrintable(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)), g_program,
                     qPrintable(message));
        std::fclose(log);
    }
}

}  // namespace

void SendToolkitMessagesToLog(const char *program) {
    g_program = program;
    qInstallMessageHandler(Append);
}
