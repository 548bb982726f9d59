// SPDX-License-Identifier: MIT
#include "device/ConfigWrite.h"

// Changes the caller's own record, whether or not the write succeeds.
int32_t WriteLoggerConfig(Device &device, LoggerConfigRecord &config) {
    config.clearedValue = 0.0f;
    return device.LoggerWriteConfig(&config);
}
