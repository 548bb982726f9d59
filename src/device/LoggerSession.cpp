// SPDX-License-Identifier: MIT
#include "device/LoggerSession.h"

#include <errno.h>

#include <cstdio>
#include <memory>

#include "device/FileLock.h"

namespace {

// Counts this process's claims on the logger and keeps the lock file behind them. The first claim
// takes the lock, later ones only raise the count, and the release that brings the count back to 0
// gives the lock up. Each claim that came back Held needs one ReleaseLogger; Busy and Refused
// leave the count alone and need none.
int claims = 0;
std::unique_ptr<FileLock> lock;

}  // namespace

LoggerClaim ClaimLogger(std::chrono::milliseconds wait) {
    if (claims > 0) {
        ++claims;
        return LoggerClaim::Held;
    }
    if (!lock) lock = std::make_unique<FileLock>(RuntimeFilePath("qm471-logger.lock"));
    switch (lock->Take(wait)) {
    case FileLock::Result::Busy: return LoggerClaim::Busy;
    case FileLock::Result::Foreign:
        std::fprintf(stderr, "%s: the lock file %s is not used: %s; the logger is left alone\n",
                     program_invocation_short_name, lock->Path().c_str(), lock->Refusal().c_str());
        return LoggerClaim::Refused;
    case FileLock::Result::Unavailable: {
        // Static, so the message appears once per process, not at each session.
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "%s: cannot open the lock file %s; other programs are not kept off the logger\n",
                         program_invocation_short_name, lock->Path().c_str());
        told = true;
        // Goes on to count the claim, so it is Held without a lock.
        break;
    }
    case FileLock::Result::Taken: break;
    }
    ++claims;
    return LoggerClaim::Held;
}

void ReleaseLogger() {
    if (claims == 0) return;
    if (--claims == 0 && lock) lock->Release();
}
