// SPDX-License-Identifier: MIT
// A device with no logger behind it: never attached, every operation fails.
#pragma once

#include "device/Device.h"

// Keeps no state and ignores its arguments. Output buffers are left untouched, so a caller must
// look at the result before using what a buffer holds.
class DetachedDevice final : public Device {
public:
    int32_t LoggerIsAttached() override { return 0; }
    // Open reports its failure as -1, while the other methods return 0.
    int32_t LoggerOpen() override { return -1; }
    int32_t LoggerClose() override { return 0; }
    int32_t LoggerGetRecordSize(uint32_t *) override { return 0; }
    uint16_t LoggerReadRecords(uint8_t *, uint32_t, uint16_t) override { return 0; }
    int32_t LoggerReadCurrent(float *) override { return 0; }
    int32_t LoggerReadConfig(LoggerConfigRecord *) override { return 0; }
    int32_t LoggerWriteConfig(LoggerConfigRecord *) override { return 0; }
    int32_t LoggerStartErase() override { return 0; }
    char LoggerEraseStatus() override { return 0; }
};
