// SPDX-License-Identifier: MIT
#include "device/LibraryDevice.h"

#include <dlfcn.h>
#include <errno.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "device/BridgeStatusCopy.h"
#include "device/DllOperations.h"
#include "device/LibraryFormat.h"
#include "files/WholeFile.h"

namespace {

// The one place that turns an ordinal into an address; a Windows build would call
// GetProcAddress with MAKEINTRESOURCE(ordinal) here instead.
void *ResolveOrdinal(void *handle, unsigned ordinal) {
    // A library without this export gives null for every ordinal, so it is reported as lacking
    // operation 1, the first one resolved.
    auto procByOrdinal =
        reinterpret_cast<logger_abi::ProcByOrdinalFn>(dlsym(handle, logger_abi::kProcByOrdinalSymbol));
    return procByOrdinal ? procByOrdinal(ordinal) : nullptr;
}

// Resolves one operation; `missing` keeps the first ordinal the library lacks, `found` counts those
// it has.
template <typename Fn>
void Resolve(void *handle, unsigned ordinal, Fn &target, unsigned &missing, unsigned &found) {
    target = reinterpret_cast<Fn>(ResolveOrdinal(handle, ordinal));
    if (target) ++found;
    else if (missing == 0) missing = ordinal;
}

// A Windows DLL whose export table says it is none of the logger's (a system DLL chosen by mistake):
// wine would load it and its first call would answer nonsense, or crash. Any doubt (a file too large
// to read, an export table that cannot be read) is left to the DLL's host to settle.
bool ExportsNoOperation(const std::string &path) {
    const WholeFile file = ReadWholeFile(path, kLargestDll);
    if (file.outcome != WholeFile::Outcome::kRead) return false;
    const DllOperations operations = ReadDllOperations(file.bytes);
    return operations.problem.empty() && !operations.found;
}

}  // namespace

LibraryDevice::LibraryDevice(const std::string &path, const std::string &bridgePath) {
    // Kept for Problem(), and said once on stderr.
    const auto refuse = [this](LibraryStatus problem) {
        m_problem = std::move(problem);
        std::fprintf(stderr, "%s: %s; running with no logger attached\n", program_invocation_short_name,
                     EnglishReason(m_problem).c_str());
    };
    // A name without a full path would let the library search path choose what code is loaded.
    if (path.empty() || path.front() != '/') {
        refuse({LibraryProblem::kNotAFullPath, path});
        return;
    }
    LibraryStatus unreadable;
    const LibraryFormat format = InspectLibraryFile(path, &unreadable);
    // dlopen would wait on a FIFO for ever: only a file that could be read is loaded.
    if (format == LibraryFormat::Unreadable) {
        refuse(unreadable);
        return;
    }
    const bool windows = format == LibraryFormat::WindowsX64 || format == LibraryFormat::WindowsX86 ||
                         format == LibraryFormat::WindowsOther;
    if (windows && ExportsNoOperation(path)) {
        refuse({LibraryProblem::kNotADeviceLibrary, path});
        return;
    }
    if (windows && bridgePath.empty()) {
        refuse({LibraryProblem::kBridgeUnusable, logger_abi::kBridgeFileName, std::strerror(ENOENT)});
        return;
    }
    m_handle = dlopen(windows ? bridgePath.c_str() : path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *why = dlerror();
        const std::string loader = why ? why : "unknown error";
        refuse(windows ? LibraryStatus{LibraryProblem::kBridgeUnusable, bridgePath, loader}
                       : LibraryStatus{LibraryProblem::kCannotLoad, path, loader});
        return;
    }
    if (windows) {
        dlerror();
        auto load = reinterpret_cast<logger_abi::BridgeLoadFn>(dlsym(m_handle, logger_abi::kBridgeLoadSymbol));
        m_bridgeState = reinterpret_cast<logger_abi::BridgeStateFn>(dlsym(m_handle, logger_abi::kBridgeStateSymbol));
        m_bridgeStatus = reinterpret_cast<logger_abi::BridgeStatusFn>(dlsym(m_handle, logger_abi::kBridgeStatusSymbol));
        if (!load || !m_bridgeState || !m_bridgeStatus) {
            // The last symbol missing is the one dlerror names.
            const char *why = dlerror();
            refuse({LibraryProblem::kBridgeUnusable, bridgePath, why ? why : "not a wine bridge library"});
            m_bridgeState = nullptr;
            m_bridgeStatus = nullptr;
            return;
        }
        m_bridgePath = bridgePath;
        load(path.c_str());
    }
    unsigned missing = 0, found = 0;
    Resolve(m_handle, logger_abi::kIsAttached, m_isAttached, missing, found);
    Resolve(m_handle, logger_abi::kOpen, m_open, missing, found);
    Resolve(m_handle, logger_abi::kClose, m_close, missing, found);
    Resolve(m_handle, logger_abi::kGetRecordSize, m_getRecordSize, missing, found);
    Resolve(m_handle, logger_abi::kReadRecords, m_readRecords, missing, found);
    Resolve(m_handle, logger_abi::kReadCurrent, m_readCurrent, missing, found);
    Resolve(m_handle, logger_abi::kReadConfig, m_readConfig, missing, found);
    Resolve(m_handle, logger_abi::kWriteConfig, m_writeConfig, missing, found);
    Resolve(m_handle, logger_abi::kStartErase, m_startErase, missing, found);
    Resolve(m_handle, logger_abi::kEraseStatus, m_eraseStatus, missing, found);
    if (found == 0) {
        refuse({LibraryProblem::kNotADeviceLibrary, path});
        return;
    }
    if (missing != 0) {
        refuse({LibraryProblem::kOperationMissing, path, {}, missing});
        return;
    }
    m_loaded = true;
}

LibraryStatus LibraryDevice::Problem() const {
    if (!m_problem.Usable() || !m_bridgeStatus) return m_problem;
    logger_abi::BridgeStatus record{};
    m_bridgeStatus(&record);
    return FromBridgeStatus(record, m_bridgePath);
}

LibraryDevice::Readiness LibraryDevice::HostReadiness() const {
    if (!m_loaded) return Readiness::Failed;
    // No bridge function means a Linux library, which has no host to wait for.
    if (!m_bridgeState) return Readiness::Ready;
    switch (m_bridgeState()) {
        case logger_abi::kBridgeReady: return Readiness::Ready;
        case logger_abi::kBridgeStarting: return Readiness::Starting;
        // A state outside the three named values counts as Failed too.
        default: return Readiness::Failed;
    }
}

LibraryDevice::~LibraryDevice() {
    // The resolved pointers lead into this library, so no operation may be running or be called
    // once it is closed.
    if (m_handle) dlclose(m_handle);
}

// Unless m_loaded is set, the operations answer without touching their pointers, which may be
// null: LoggerOpen gives -1, its failure value, and the others 0.
int32_t LibraryDevice::LoggerIsAttached() { return m_loaded ? m_isAttached() : 0; }
int32_t LibraryDevice::LoggerOpen() { return m_loaded ? m_open() : -1; }
int32_t LibraryDevice::LoggerClose() { return m_loaded ? m_close() : 0; }
int32_t LibraryDevice::LoggerGetRecordSize(uint32_t *dwRead) { return m_loaded ? m_getRecordSize(dwRead) : 0; }
uint16_t LibraryDevice::LoggerReadRecords(uint8_t *destination, uint32_t offset, uint16_t count) {
    return m_loaded ? m_readRecords(destination, offset, count) : 0;
}
int32_t LibraryDevice::LoggerReadCurrent(float curVal[4]) { return m_loaded ? m_readCurrent(curVal) : 0; }
int32_t LibraryDevice::LoggerReadConfig(LoggerConfigRecord *config) { return m_loaded ? m_readConfig(config) : 0; }
int32_t LibraryDevice::LoggerWriteConfig(LoggerConfigRecord *config) {
    return m_loaded ? m_writeConfig(config) : 0;
}
int32_t LibraryDevice::LoggerStartErase() { return m_loaded ? m_startErase() : 0; }
// The fallback 0 is the number, not the character '0'; it is neither '1' nor '3', so a poll takes
// it for a failed erase.
char LibraryDevice::LoggerEraseStatus() { return m_loaded ? m_eraseStatus() : 0; }
