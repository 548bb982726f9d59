// SPDX-License-Identifier: MIT
// A program of the executable folder (or one named by its full path) run on a terminal of its own (a pseudo-terminal), as a person
// runs it: what it asks is answered with `typed`; its output and errors come back together.
#pragma once

#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/ToolRunner.h"

extern char **environ;

inline ToolResult RunOnTerminal(const std::string &program, const std::vector<std::string> &args,
                                const std::string &typed) {
    ToolResult result;
    int terminal = -1;
    int side = -1;
    if (openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : {0, 1, 2}) posix_spawn_file_actions_adddup2(&actions, side, fd);
    std::vector<std::string> words{program.starts_with('/') ? program : std::string(QM471_EXE_FOLDER) + program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(side);  // the terminal reads as ended once the program's side closes
    if (started) {
        if (write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) result.err = "not typed";
        char buffer[4096];
        for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) result.out.append(buffer, got);
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    }
    close(terminal);
    return result;
}
