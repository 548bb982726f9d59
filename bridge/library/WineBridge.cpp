// SPDX-License-Identifier: MIT
// The wine bridge: a Linux device library with the same RH_Temp_ProcByOrdinal export as any other,
// whose ten operations are answered by a Windows DLL running in a host program under wine.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <mutex>

#include "device/BridgeStatusCopy.h"
#include "device/LoggerAbi.h"
#include "device/LoggerConfig.h"
#include "library/HostConnection.h"
#include "protocol/BridgeProtocol.h"

namespace {

static_assert(sizeof(LoggerConfigRecord) == BRIDGE_CONFIG_SIZE);
static_assert(logger_abi::kMaxReadChunk == BRIDGE_MAX_DATA);

// One call in flight: the host answers one request at a time.
std::mutex callLock;
std::unique_ptr<HostConnection> host;

// Runs one operation in the host. `before` is what the caller's out-buffer holds (sent along, so
// bytes the DLL leaves alone stay as they were); on success `after` receives the DLL's out-buffer.
// Nullopt-like false when there is no answer.
bool Call(const char *operation, unsigned ordinal, BridgeReply &reply, const void *before = nullptr,
          std::size_t beforeSize = 0, uint32_t offset = 0, uint32_t count = 0) {
    std::lock_guard<std::mutex> lock(callLock);
    if (!host) return false;
    BridgeRequest request{};
    request.ordinal = ordinal;
    request.offset = offset;
    request.count = count;
    if (before) std::memcpy(request.config, before, beforeSize);
    return host->Call(request, reply, operation) && reply.status == BRIDGE_CALLED;
}

// Copies the DLL's out-parameter back when it is the size the caller's buffer has.
void CopyOut(const BridgeReply &reply, void *into, std::size_t size) {
    if (into && reply.length == size) std::memcpy(into, reply.data, size);
}

// 8 KB: kept off the stack of the calling thread, and one per thread, so that a reply is read by the
// thread that asked for it even once the call lock is released.
thread_local BridgeReply replyBuffer;

int32_t LoggerIsAttached() {
    return Call("LoggerIsAttached", logger_abi::kIsAttached, replyBuffer) ? replyBuffer.result : 0;
}

int32_t LoggerOpen() { return Call("LoggerOpen", logger_abi::kOpen, replyBuffer) ? replyBuffer.result : -1; }

int32_t LoggerClose() { return Call("LoggerClose", logger_abi::kClose, replyBuffer) ? replyBuffer.result : 0; }

int32_t LoggerGetRecordSize(uint32_t *dwRead) {
    if (!dwRead || !Call("LoggerGetRecordSize", logger_abi::kGetRecordSize, replyBuffer, dwRead, sizeof *dwRead))
        return 0;
    CopyOut(replyBuffer, dwRead, sizeof *dwRead);
    return replyBuffer.result;
}

uint16_t LoggerReadRecords(uint8_t *destination, uint32_t offset, uint16_t count) {
    if (!destination || !Call("LoggerReadRecords", logger_abi::kReadRecords, replyBuffer, nullptr, 0, offset, count))
        return 0;
    // Never more than was asked, whatever the DLL claims.
    const auto delivered = static_cast<uint16_t>(std::min<uint32_t>(replyBuffer.result & 0xFFFF, count));
    std::memcpy(destination, replyBuffer.data, std::min<uint32_t>(delivered, replyBuffer.length));
    return delivered;
}

int32_t LoggerReadCurrent(float *values) {
    constexpr std::size_t size = 4 * sizeof(float);
    if (!values || !Call("LoggerReadCurrent", logger_abi::kReadCurrent, replyBuffer, values, size)) return 0;
    CopyOut(replyBuffer, values, size);
    return replyBuffer.result;
}

int32_t LoggerReadConfig(LoggerConfigRecord *config) {
    if (!config || !Call("LoggerReadConfig", logger_abi::kReadConfig, replyBuffer, config, sizeof *config)) return 0;
    CopyOut(replyBuffer, config, sizeof *config);
    return replyBuffer.result;
}

int32_t LoggerWriteConfig(LoggerConfigRecord *config) {
    if (!config || !Call("LoggerWriteConfig", logger_abi::kWriteConfig, replyBuffer, config, sizeof *config))
        return 0;
    CopyOut(replyBuffer, config, sizeof *config);
    return replyBuffer.result;
}

int32_t LoggerStartErase() {
    return Call("LoggerStartErase", logger_abi::kStartErase, replyBuffer) ? replyBuffer.result : 0;
}

// Any character but '1' and '3' is a failed erase.
char LoggerEraseStatus() {
    return Call("LoggerEraseStatus", logger_abi::kEraseStatus, replyBuffer) ? static_cast<char>(replyBuffer.result)
                                                                           : '0';
}

template <typename Fn>
void *Export(Fn operation) {
    return reinterpret_cast<void *>(operation);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void RH_Temp_WineBridge_Load(const char *dllPath) {
    std::lock_guard<std::mutex> lock(callLock);
    PublishBridgeProblem({});  // what an earlier DLL's host said is not this one's
    host = std::make_unique<HostConnection>(dllPath ? dllPath : "");
    host->State();  // starts wine in the background at once
}

extern "C" __attribute__((visibility("default"))) int32_t RH_Temp_WineBridge_State() {
    std::lock_guard<std::mutex> lock(callLock);
    return host ? host->State() : logger_abi::kBridgeFailed;
}

// Why the host cannot answer (no problem while it can), as its kind and details; never waits on a
// call in progress.
extern "C" __attribute__((visibility("default"))) void RH_Temp_WineBridge_Status(logger_abi::BridgeStatus *status) {
    if (status) ToBridgeStatus(PublishedBridgeProblem(), *status);
}

// The same as one English line, for programs built before RH_Temp_WineBridge_Status: copied into
// `buffer`, cut to `size` - 1 bytes and ended by a zero.
extern "C" __attribute__((visibility("default"))) void RH_Temp_WineBridge_Problem(char *buffer, uint32_t size) {
    if (!buffer || size == 0) return;
    const std::string problem = EnglishReason(PublishedBridgeProblem());
    const std::size_t length = std::min<std::size_t>(problem.size(), size - 1);
    std::memcpy(buffer, problem.data(), length);
    buffer[length] = '\0';
}

extern "C" __attribute__((visibility("default"))) void *RH_Temp_ProcByOrdinal(unsigned ordinal) {
    using namespace logger_abi;
    switch (ordinal) {
        case kIsAttached: return Export<IsAttachedFn>(LoggerIsAttached);
        case kOpen: return Export<OpenFn>(LoggerOpen);
        case kClose: return Export<CloseFn>(LoggerClose);
        case kGetRecordSize: return Export<GetRecordSizeFn>(LoggerGetRecordSize);
        case kReadRecords: return Export<ReadRecordsFn>(LoggerReadRecords);
        case kReadCurrent: return Export<ReadCurrentFn>(LoggerReadCurrent);
        case kReadConfig: return Export<ReadConfigFn>(LoggerReadConfig);
        case kWriteConfig: return Export<WriteConfigFn>(LoggerWriteConfig);
        case kStartErase: return Export<StartEraseFn>(LoggerStartErase);
        case kEraseStatus: return Export<EraseStatusFn>(LoggerEraseStatus);
        default: return nullptr;
    }
}
