// SPDX-License-Identifier: MIT
// A program started without a shell, with the three standard descriptors it is given and no other.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    // Kills and reaps a child still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts `arguments[0]` with `environment`; its stdin, stdout and stderr become the three
    // descriptors given. Empty on success, else why not.
    std::string Start(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
                      int stdinFd, int stdoutFd, int stderrFd);

    bool Started() const { return m_pid > 0; }
    // True once the child has ended (it is then reaped); never blocks.
    bool Ended();
    // The exit status once Ended(), or 128 + signal number for a child a signal killed.
    int ExitStatus() const { return m_exitStatus; }
    // Waits up to `graceMs` for the child to end on its own, then kills it; returns when reaped.
    void Stop(int graceMs);

private:
    pid_t m_pid = -1;
    int m_exitStatus = 0;
};
