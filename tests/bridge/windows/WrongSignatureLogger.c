// SPDX-License-Identifier: MIT
/* A 32-bit Windows DLL for the 32-bit host's tests: the ten operations by ordinal, LoggerIsAttached
 * among them with an argument it removes from the stack itself, which neither cdecl nor stdcall
 * without arguments does: a library built against another header than the logger's. */
#include <stdint.h>

int32_t __stdcall LoggerIsAttached(int32_t unexpected) { return unexpected == 0 ? 1 : 2; }
int32_t LoggerOpen(void) { return 0; }
int32_t LoggerClose(void) { return 1; }
int32_t LoggerGetRecordSize(uint32_t *size) {
    *size = 0;
    return 1;
}
uint16_t LoggerReadRecords(uint8_t *destination, uint32_t offset, uint16_t count) {
    (void)destination;
    (void)offset;
    (void)count;
    return 0;
}
int32_t LoggerReadCurrent(float *values) {
    (void)values;
    return 0;
}
int32_t LoggerReadConfig(uint8_t *record) {
    (void)record;
    return 0;
}
int32_t LoggerWriteConfig(uint8_t *record) {
    (void)record;
    return 0;
}
int32_t LoggerStartErase(void) { return 0; }
char LoggerEraseStatus(void) { return '3'; }
