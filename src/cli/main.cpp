// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <cstdio>

#include "cli/CommandLine.h"
#include "platform/ToolkitLog.h"

// Starts the application and its log, parses the arguments, then either prints a ready answer such
// as help or a usage error, or returns the chosen command's own exit status.
int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);  // the executable's folder, where the logger library is
    SendToolkitMessagesToLog("qm471-cli");
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto &answer = line.parsed.answer) {
        std::fputs(answer->out.c_str(), stdout);
        std::fputs(answer->err.c_str(), stderr);
        return answer->exitCode;
    }
    return line.run();
}
