// SPDX-License-Identifier: MIT
// The ten operations of the emulated logger's device library, as C functions with the signatures
// of LoggerAbi.h. libRH_Temp.so hands them out through RH_Temp_ProcByOrdinal; RH_Temp.dll
// exports them by ordinal (../windows/RH_Temp.def).
#pragma once

#include <cstdint>

#include "device/LoggerConfig.h"

extern "C" {
int32_t LoggerIsAttached();
int32_t LoggerOpen();
int32_t LoggerClose();
int32_t LoggerGetRecordSize(uint32_t *dwRead);
uint16_t LoggerReadRecords(uint8_t *destination, uint32_t offset, uint16_t count);
int32_t LoggerReadCurrent(float *values);
int32_t LoggerReadConfig(LoggerConfigRecord *config);
int32_t LoggerWriteConfig(LoggerConfigRecord *config);
int32_t LoggerStartErase();
char LoggerEraseStatus();
}
