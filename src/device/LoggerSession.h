// SPDX-License-Identifier: MIT
// One program at a time on the logger: every open…close session holds the logger lock, so a second
// program (another window, the command line) can never close or read in the middle of a download,
// an erase or a configuration write. Sessions of one process nest.
#pragma once

#include <chrono>

enum class LoggerClaim {
    Held,
    Busy,     // another program holds the logger
    Refused,  // the lock file is not this user's own to use: one line on stderr says why
};

// Takes the logger for this process, waiting up to `wait` while another process holds it. A lock
// file that cannot be opened keeps nobody out: one line on stderr, and the claim is held. One that
// another user made, or could have, is never used: the claim is refused.
LoggerClaim ClaimLogger(std::chrono::milliseconds wait);
// Ends one claim; the lock goes when the last one ends.
void ReleaseLogger();

// A claim for the life of a scope.
class LoggerSessionGuard {
public:
    explicit LoggerSessionGuard(std::chrono::milliseconds wait) : m_claim(ClaimLogger(wait)) {}
    ~LoggerSessionGuard() {
        if (Held()) ReleaseLogger();
    }
    LoggerSessionGuard(const LoggerSessionGuard &) = delete;
    LoggerSessionGuard &operator=(const LoggerSessionGuard &) = delete;

    bool Held() const { return m_claim == LoggerClaim::Held; }
    LoggerClaim Claim() const { return m_claim; }

private:
    LoggerClaim m_claim;
};
