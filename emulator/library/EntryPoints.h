// SPDX-License-Identifier: MIT
// The ten operations of the emulated logger's device library, as C functions with the signatures
// of LoggerAbi.h. libRH_Temp.so hands them out through RH_Temp_ProcByOrdinal; RH_Temp.dll
// exports them by ordinal (../windows/RH_Temp.def).
#pragma once

#include <cstdint>

#include "device/LoggerConfig.h"

// A maker's 32-bit DLL may be built cdecl or stdcall; the 32-bit stand-ins are built both ways
// (QM471_LOGGER_CALL=__stdcall) so the bridge's 32-bit host meets both.
#ifndef QM471_LOGGER_CALL
#define QM471_LOGGER_CALL
#endif

extern "C" {
int32_t QM471_LOGGER_CALL LoggerIsAttached();
int32_t QM471_LOGGER_CALL LoggerOpen();
int32_t QM471_LOGGER_CALL LoggerClose();
int32_t QM471_LOGGER_CALL LoggerGetRecordSize(uint32_t *dwRead);
uint16_t QM471_LOGGER_CALL LoggerReadRecords(uint8_t *destination, uint32_t offset, uint16_t count);
int32_t QM471_LOGGER_CALL LoggerReadCurrent(float *values);
int32_t QM471_LOGGER_CALL LoggerReadConfig(LoggerConfigRecord *config);
int32_t QM471_LOGGER_CALL LoggerWriteConfig(LoggerConfigRecord *config);
int32_t QM471_LOGGER_CALL LoggerStartErase();
char QM471_LOGGER_CALL LoggerEraseStatus();
}
