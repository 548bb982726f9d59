// SPDX-License-Identifier: MIT
// The ten operations of the logger's device library, as one table the program calls through.
// The program uses the loaded library; tests put a scripted fake in its place.
#pragma once

#include <cstdint>
#include <string>

#include "device/LibraryStatus.h"
#include "device/LoggerConfig.h"

class Device {
public:
    virtual ~Device() = default;

    virtual int32_t LoggerIsAttached() = 0;
    virtual int32_t LoggerOpen() = 0;   // -1: failure
    virtual int32_t LoggerClose() = 0;
    virtual int32_t LoggerGetRecordSize(uint32_t *dwRead) = 0;
    virtual uint16_t LoggerReadRecords(uint8_t *destination, uint32_t offset, uint16_t count) = 0;
    virtual int32_t LoggerReadCurrent(float curVal[4]) = 0;
    virtual int32_t LoggerReadConfig(LoggerConfigRecord *config) = 0;
    virtual int32_t LoggerWriteConfig(LoggerConfigRecord *config) = 0;
    virtual int32_t LoggerStartErase() = 0;
    virtual char LoggerEraseStatus() = 0;

    // Why the library cannot be used at all (not loaded, not a device library, its host failed);
    // no problem while it can, a logger attached or not. Never waits on the library.
    virtual LibraryStatus Problem() const { return {}; }
    // The library is still starting (a Windows DLL's host under wine): until it has, no logger is
    // attached. Never waits on the library.
    virtual bool Starting() const { return false; }
};
