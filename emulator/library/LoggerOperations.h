// SPDX-License-Identifier: MIT
// What the emulated logger does for each of the ten operations, on a state already loaded.
#pragma once

#include <cstdint>

#include "core/LoggerState.h"

// The erase status of a logger that is not open or not erasing.
constexpr char kEraseFailed = '0';

int32_t IsAttached(const LoggerState &state);
int32_t Open(LoggerState &state);
int32_t Close(LoggerState &state);
int32_t GetRecordSize(const LoggerState &state, uint32_t *dwRead);
uint16_t ReadRecords(LoggerState &state, uint8_t *destination, uint32_t offset, uint16_t count);
int32_t ReadCurrent(const LoggerState &state, int64_t now, float *values);
int32_t ReadConfig(const LoggerState &state, int64_t now, LoggerConfigRecord *config);
int32_t WriteConfig(LoggerState &state, int64_t now, const LoggerConfigRecord *config);
int32_t StartErase(LoggerState &state);
char EraseStatus(LoggerState &state, int64_t now);
