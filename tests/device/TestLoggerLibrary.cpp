// SPDX-License-Identifier: MIT
// A tiny stand-in for the logger library: answers every operation with a recognisable value.
// Built three times: the second build lacks one ordinal, the third never returns from
// LoggerIsAttached, as a library stuck on its device.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "device/LoggerAbi.h"
#include "device/LoggerConfig.h"

namespace {
#ifdef HANG_IN_IS_ATTACHED
// First leaves the file QM471_TEST_HANG_MARK names, so a test knows the call has begun.
int32_t IsAttached() {
    if (const char *mark = std::getenv("QM471_TEST_HANG_MARK"))
        if (std::FILE *file = std::fopen(mark, "w")) std::fclose(file);
    for (;;) pause();
}
#else
[[maybe_unused]] int32_t IsAttached() { return 7; }
#endif
int32_t Open() { return 11; }
int32_t Close() { return 1; }
int32_t GetRecordSize(uint32_t *size) {
    *size = 4242;
    return 1;
}
uint16_t ReadRecords(uint8_t *destination, uint32_t offset, uint16_t count) {
    std::memset(destination, static_cast<int>(offset & 0xFF), count);
    return static_cast<uint16_t>(count - 1);
}
int32_t ReadCurrent(float *values) {
    values[0] = 21.5f;
    values[3] = 0.5f;
    return 1;
}
int32_t ReadConfig(LoggerConfigRecord *config) {
    std::memcpy(config->modelCode, "QM471", 5);
    config->alarmState = 1;
    return 1;
}
int32_t WriteConfig(LoggerConfigRecord *config) { return config->intervalSeconds == 60 ? 1 : 0; }
int32_t StartErase() { return 1; }
[[maybe_unused]] char EraseStatus() { return '3'; }
}  // namespace

// C linkage keeps the name unmangled for a lookup by name. Callers must cast each pointer back to
// the function's exact type.
extern "C" __attribute__((visibility("default"))) void *RH_Temp_ProcByOrdinal(unsigned ordinal) {
    using namespace logger_abi;
    switch (ordinal) {
    case kIsAttached: return reinterpret_cast<void *>(&IsAttached);
    case kOpen: return reinterpret_cast<void *>(&Open);
    case kClose: return reinterpret_cast<void *>(&Close);
    case kGetRecordSize: return reinterpret_cast<void *>(&GetRecordSize);
    case kReadRecords: return reinterpret_cast<void *>(&ReadRecords);
    case kReadCurrent: return reinterpret_cast<void *>(&ReadCurrent);
    case kReadConfig: return reinterpret_cast<void *>(&ReadConfig);
    case kWriteConfig: return reinterpret_cast<void *>(&WriteConfig);
    case kStartErase: return reinterpret_cast<void *>(&StartErase);
#ifndef WITHOUT_ERASE_STATUS
    case kEraseStatus: return reinterpret_cast<void *>(&EraseStatus);
#endif
    default: return nullptr;
    }
}
