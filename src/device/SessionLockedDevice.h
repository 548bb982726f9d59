// SPDX-License-Identifier: MIT
// A device whose every open…close session holds the logger lock (LoggerSession.h). LoggerOpen
// waits up to the given time for another program's session to end, then fails as a busy logger
// would: -1, with Busy() telling why.
#pragma once

#include <chrono>

#include "device/Device.h"

class SessionLockedDevice final : public Device {
public:
    SessionLockedDevice(Device &inner, std::chrono::milliseconds wait) : m_inner(inner), m_wait(wait) {}
    ~SessionLockedDevice() override;

    // The last LoggerOpen failed because another program held the logger, or its lock was refused.
    bool Busy() const { return m_busy; }

    int32_t LoggerIsAttached() override { return m_inner.LoggerIsAttached(); }
    int32_t LoggerOpen() override;
    int32_t LoggerClose() override;
    int32_t LoggerGetRecordSize(uint32_t *dwRead) override { return m_inner.LoggerGetRecordSize(dwRead); }
    uint16_t LoggerReadRecords(uint8_t *destination, uint32_t offset, uint16_t count) override {
        return m_inner.LoggerReadRecords(destination, offset, count);
    }
    int32_t LoggerReadCurrent(float curVal[4]) override { return m_inner.LoggerReadCurrent(curVal); }
    int32_t LoggerReadConfig(LoggerConfigRecord *config) override { return m_inner.LoggerReadConfig(config); }
    int32_t LoggerWriteConfig(LoggerConfigRecord *config) override { return m_inner.LoggerWriteConfig(config); }
    int32_t LoggerStartErase() override { return m_inner.LoggerStartErase(); }
    char LoggerEraseStatus() override { return m_inner.LoggerEraseStatus(); }
    LibraryStatus Problem() const override { return m_inner.Problem(); }
    bool Starting() const override { return m_inner.Starting(); }

private:
    Device &m_inner;
    std::chrono::milliseconds m_wait;
    bool m_sessionOpen = false;
    bool m_busy = false;
};
