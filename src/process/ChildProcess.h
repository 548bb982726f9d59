// SPDX-License-Identifier: MIT
// A program started without a shell, with the three standard descriptors it is given and no other.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
public:
    // kOwn: the child leads a process group of its own, which Stop kills whole (a script's own
    // children with it), and which a Ctrl+C at the caller's terminal does not reach.
    enum class Group { kCallers, kOwn };

    explicit ChildProcess(Group group = Group::kCallers) : m_group(group) {}
    // Kills and reaps a child still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts `arguments[0]` with `environment`; its stdin, stdout and stderr become the three
    // descriptors given. 0 on success, else the system's error number.
    int Start(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
                      int stdinFd, int stdoutFd, int stderrFd);

    bool Started() const { return m_pid > 0; }
    // True once the child has ended (it is then reaped); never blocks.
    bool Ended();
    // The exit status once Ended(), or 128 + signal number for a child a signal killed.
    int ExitStatus() const { return m_exitStatus; }
    // Waits up to `graceMs` for the child to end on its own, then kills it (with its group when it
    // has its own); returns when reaped.
    void Stop(int graceMs);

private:
    Group m_group;
    pid_t m_pid = -1;
    int m_exitStatus = 0;
};
