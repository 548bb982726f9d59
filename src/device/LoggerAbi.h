// SPDX-License-Identifier: MIT
// The binary contract of the logger's device library: ordinals and the C signatures behind them.
// On Linux the library offers its operations through one export, RH_Temp_ProcByOrdinal.
#pragma once

#include <cstdint>

struct LoggerConfigRecord;

namespace logger_abi {

constexpr unsigned kIsAttached = 1;
constexpr unsigned kOpen = 2;
constexpr unsigned kClose = 3;
constexpr unsigned kGetRecordSize = 6;
constexpr unsigned kReadRecords = 7;
constexpr unsigned kReadCurrent = 8;
constexpr unsigned kReadConfig = 9;
constexpr unsigned kWriteConfig = 10;
constexpr unsigned kStartErase = 12;
constexpr unsigned kEraseStatus = 13;

constexpr unsigned kOrdinals[] = {kIsAttached,  kOpen,        kClose,       kGetRecordSize, kReadRecords,
                                  kReadCurrent, kReadConfig,  kWriteConfig, kStartErase,    kEraseStatus};

// Largest byte count one LoggerReadRecords call may ask for.
constexpr uint16_t kMaxReadChunk = 8192;

extern "C" {
using IsAttachedFn = int32_t (*)();
using OpenFn = int32_t (*)();                      // -1: failure
using CloseFn = int32_t (*)();
using GetRecordSizeFn = int32_t (*)(uint32_t *);   // nonzero: success
using ReadRecordsFn = uint16_t (*)(uint8_t *destination, uint32_t offset, uint16_t count);  // 0: failure
using ReadCurrentFn = int32_t (*)(float *values);  // four floats: °C, %RH, unused, battery
using ReadConfigFn = int32_t (*)(LoggerConfigRecord *);
using WriteConfigFn = int32_t (*)(LoggerConfigRecord *);
using StartEraseFn = int32_t (*)();
using EraseStatusFn = char (*)();                  // '1' erasing, '3' finished, else failed
using ProcByOrdinalFn = void *(*)(unsigned ordinal);
}

constexpr const char *kProcByOrdinalSymbol = "RH_Temp_ProcByOrdinal";
constexpr const char *kLibraryFileName = "libRH_Temp.so";

// A Windows DLL is reached through the wine bridge, a Linux library with the same export and four
// more: the first names the DLL and starts its host program in the background, the second says how
// far the start has come, the third why the host cannot answer (without waiting on a call), as a
// problem's kind and details; the fourth says the same as one English line, for programs built
// before the third.
constexpr const char *kBridgeFileName = "libRH_Temp_wine.so";
constexpr const char *kBridgeLoadSymbol = "RH_Temp_WineBridge_Load";
constexpr const char *kBridgeStateSymbol = "RH_Temp_WineBridge_State";
enum BridgeState : int32_t { kBridgeFailed = -1, kBridgeStarting = 0, kBridgeReady = 1 };
extern "C" {
using BridgeLoadFn = void (*)(const char *dllPath);
using BridgeStateFn = int32_t (*)();
using BridgeProblemFn = void (*)(char *buffer, uint32_t size);
}
constexpr const char *kBridgeProblemSymbol = "RH_Temp_WineBridge_Problem";

// What RH_Temp_WineBridge_Status fills in: LibraryStatus (LibraryStatus.h) in C, each text
// zero-terminated and cut to its field.
struct BridgeStatus {
    int32_t problem;  // LibraryProblem's number; 0 while the host can answer
    int32_t unused;
    int64_t number;
    char file[4096];
    char detail[512];
    char operation[64];
    char log[4096];
};
extern "C" {
using BridgeStatusFn = void (*)(BridgeStatus *status);
}
constexpr const char *kBridgeStatusSymbol = "RH_Temp_WineBridge_Status";

}  // namespace logger_abi
