// SPDX-License-Identifier: MIT
/* A Windows logger DLL for the bridge's tests: answers like a plain logger, leaves the bytes of the
 * caller's buffers it has no business with alone, crashes in LoggerStartErase and hangs in
 * LoggerWriteConfig when asked to, as a faulty maker's library would; crashes in, or hangs in, the
 * operation the environment's QM471_TEST_CRASH or QM471_TEST_HANG names ("LoggerIsAttached").
 * Exported by ordinal only (CrashingLogger.def). */
#include <stdint.h>
#include <string.h>
#include <windows.h>

static void Crash(void) {
    volatile int *nowhere = 0;
    *nowhere = 1;
}

static int Named(const char *variable, const char *operation) {
    char value[32];
    const DWORD length = GetEnvironmentVariableA(variable, value, sizeof value);
    return length > 0 && length < sizeof value && strcmp(value, operation) == 0;
}

/* Crashes or hangs here when the tests ask it of `operation`. */
static void AsAsked(const char *operation) {
    if (Named("QM471_TEST_CRASH", operation)) Crash();
    if (Named("QM471_TEST_HANG", operation)) Sleep(INFINITE);
}

int32_t LoggerIsAttached(void) {
    AsAsked("LoggerIsAttached");
    return 1;
}
int32_t LoggerOpen(void) {
    AsAsked("LoggerOpen");
    return 0;
}
int32_t LoggerClose(void) { return 1; }

int32_t LoggerGetRecordSize(uint32_t *size) {
    *size = 20000;
    return 1;
}

/* Byte n of the recorded data is n modulo 251, so a misplaced chunk shows. */
uint16_t LoggerReadRecords(uint8_t *destination, uint32_t offset, uint16_t count) {
    AsAsked("LoggerReadRecords");
    for (uint32_t i = 0; i < count; ++i) destination[i] = (uint8_t)((offset + i) % 251);
    return count;
}

/* Fills temperature and humidity only: the two other floats stay as the caller had them. */
int32_t LoggerReadCurrent(float *values) {
    AsAsked("LoggerReadCurrent");
    values[0] = 21.5f;
    values[1] = 40.25f;
    return 1;
}

/* Writes the model code only. */
int32_t LoggerReadConfig(uint8_t *record) {
    memcpy(record + 0x38, "QM471", 5);
    return 1;
}

/* Marks the record so the caller can see the library's changes come back; never returns for a
 * record whose first byte is 'H', as a library stuck on its USB device does not. */
int32_t LoggerWriteConfig(uint8_t *record) {
    AsAsked("LoggerWriteConfig");
    if (record[0] == 'H') Sleep(INFINITE);
    record[0xD0] = 0x5A;
    return 1;
}

int32_t LoggerStartErase(void) {
    Crash();
    return 1;
}

char LoggerEraseStatus(void) { return '3'; }
