// SPDX-License-Identifier: MIT
#include "support/ToolRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

// Starts child programs with posix_spawn, handing them this process's environment, and turns their
// wait status into an exit code. Every launch goes through Spawn. RunProgram adds pipes, drains
// them and then waits, while StartTool and StartProgram leave the child's streams inherited and
// return a pid that the caller collects with WaitTool or PollTool. A pid can be collected only
// once.
extern char **environ;

namespace {

const std::string kToolName = "qm471-emu";

// The pointers refer to the strings inside `words`, so that vector must stay alive and unchanged
// while the result is in use. The closing null marks the end of the list.
std::vector<char *> Argv(std::vector<std::string> &words) {
    std::vector<char *> argv;
    for (auto &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

int Spawn(const std::string &program, const std::vector<std::string> &args, posix_spawn_file_actions_t *actions) {
    const std::string path = program.starts_with('/') ? program : std::string(QM471_EXE_FOLDER) + program;
    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    auto argv = Argv(words);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, so anything but zero is a
    // failure.
    if (posix_spawn(&pid, path.c_str(), actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + path);
    return pid;
}

// Reads both pipes to their end together, so neither can fill up and stall the child.
void DrainBoth(int outFd, int errFd, std::string &out, std::string &err) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string *texts[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe has its descriptor set to -1, which poll skips. Any event leads to a
            // read, since a hang-up can arrive without POLLIN.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// A child ended by a signal has no exit code and yields -1.
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

int StartTool(const std::vector<std::string> &args) { return Spawn(kToolName, args, nullptr); }

int StartProgram(const std::string &program, const std::vector<std::string> &args) {
    return Spawn(program, args, nullptr);
}

int WaitTool(int pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid ? ExitCode(status) : -1;
}

std::optional<int> PollTool(int pid) {
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    // Zero means the child is still running. Once a code has been returned the child is reaped,
    // and asking again gives -1.
    if (ended == 0) return std::nullopt;
    return ended == pid ? ExitCode(status) : -1;
}

ToolResult RunProgram(const std::string &program, const std::vector<std::string> &args) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("cannot make pipes");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    const int pid = Spawn(program, args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends, or the reads would never see end of file and
    // DrainBoth would block forever.
    close(out[1]);
    close(err[1]);
    ToolResult result;
    // Draining comes before waiting, because a child blocked on a full pipe would never exit.
    DrainBoth(out[0], err[0], result.out, result.err);
    result.exitCode = WaitTool(pid);
    return result;
}

ToolResult RunTool(const std::vector<std::string> &args) { return RunProgram(kToolName, args); }
