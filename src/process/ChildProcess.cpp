// SPDX-License-Identifier: MIT
#include "process/ChildProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Runs one child program at a time and keeps track of it through m_pid, which is reset to -1 once
// the child is reaped or fails to start. Start spawns it, Ended polls without blocking, and Stop
// grants a grace period before killing. Ended and Stop both leave the result in m_exitStatus: the
// exit code, or 128 plus the signal number.
std::vector<char *> Pointers(const std::vector<std::string> &texts) {
    std::vector<char *> pointers;
    // The pointers borrow the strings' storage, so `texts` must outlive their use.
    for (const std::string &text : texts) pointers.push_back(const_cast<char *>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// With no grace, a child still running is killed at once and reaped, so no zombie stays behind.
ChildProcess::~ChildProcess() { Stop(0); }

int ChildProcess::Start(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
                        int stdinFd, int stdoutFd, int stderrFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
    // Whatever else this process has open (a window's sockets, a data file) is not wine's business.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A fresh signal mask and default handlers, whatever the calling program has set.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (m_group == Group::kOwn) {
        // Group 0 makes the child's own pid its group id, which is why Stop can signal the whole
        // group as -m_pid.
        posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes, flags);
    const std::vector<char *> argv = Pointers(arguments);
    const std::vector<char *> envp = Pointers(environment);
    // argv[0] is taken as a path, without a PATH search. Failure comes back as the error number
    // itself, not through errno.
    const int error = posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) m_pid = -1;
    return error;
}

bool ChildProcess::Ended() {
    if (m_pid <= 0) return true;
    int status = 0;
    const pid_t reaped = ::waitpid(m_pid, &status, WNOHANG);
    if (reaped == 0) return false;
    if (reaped < 0 && errno == EINTR) return false;
    // Reaped, or already reaped by someone else (ECHILD): either way it is gone.
    m_exitStatus = reaped < 0 ? 128 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_pid = -1;
    return true;
}

void ChildProcess::Stop(int graceMs) {
    for (int waited = 0; waited < graceMs && !Ended(); waited += 10) ::usleep(10000);
    // Once reaped, the pid may belong to another process, so no signal may be sent after this
    // point.
    if (Ended()) return;
    ::kill(m_group == Group::kOwn ? -m_pid : m_pid, SIGKILL);
    int status = 0;
    // SIGKILL cannot be caught, so this blocking wait is repeated only when a signal interrupts
    // it.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Recorded as 137 even if the child exited by itself just before the kill.
    m_exitStatus = 128 + SIGKILL;
    m_pid = -1;
}
