// SPDX-License-Identifier: MIT
#include "device/SessionLockedDevice.h"

#include "device/LoggerSession.h"

SessionLockedDevice::~SessionLockedDevice() {
    if (m_sessionOpen) ReleaseLogger();
}

int32_t SessionLockedDevice::LoggerOpen() {
    m_busy = false;
    // Opened again while open (the logger was pulled and put back): still the same session.
    if (m_sessionOpen) return m_inner.LoggerOpen();
    if (ClaimLogger(m_wait) != LoggerClaim::Held) {
        m_busy = true;
        return -1;
    }
    const int32_t result = m_inner.LoggerOpen();
    if (result == -1) ReleaseLogger();
    else m_sessionOpen = true;
    return result;
}

int32_t SessionLockedDevice::LoggerClose() {
    const int32_t result = m_inner.LoggerClose();
    if (m_sessionOpen) {
        m_sessionOpen = false;
        ReleaseLogger();
    }
    return result;
}
