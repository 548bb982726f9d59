// SPDX-License-Identifier: MIT
#include "device/LibraryDevice.h"

#include <dlfcn.h>
#include <errno.h>

#include <cstdio>
#include <string>

#include "device/LibraryFormat.h"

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

// Resolves one operation; `missing` keeps the first ordinal the library lacks.
template <typename Fn>
void Resolve(void *handle, unsigned ordinal, Fn &target, unsigned &missing) {
    target = reinterpret_cast<Fn>(ResolveOrdinal(handle, ordinal));
    // Zero can stand for "nothing missing" because the ordinals start at 1.
    if (!target && missing == 0) missing = ordinal;
}

}  // namespace

// Checks the path, then the file's format, then loads the library or the bridge, and last resolves
// the operations. Each failure goes through refuse and returns early, which leaves m_loaded false,
// so the operations give their detached answers. A handle already opened is kept even then, for
// the destructor to close.
LibraryDevice::LibraryDevice(const std::string &path, const std::string &bridgePath) {
    // Kept for Problem(), and said once on stderr.
    const auto refuse = [this](const std::string &problem) {
        m_problem = problem;
        std::fprintf(stderr, "%s: %s; running with no logger attached\n", program_invocation_short_name,
                     problem.c_str());
    };
    // A name without a full path would let the library search path choose what code is loaded.
    if (path.empty() || path.front() != '/') {
        refuse("the logger library is loaded only by its full path, not \"" + path + "\"");
        return;
    }
    std::string problem;
    const LibraryFormat format = InspectLibraryFile(path, &problem);
    // dlopen would wait on a FIFO for ever: only a file that could be read is loaded.
    if (format == LibraryFormat::Unreadable) {
        refuse("cannot read the logger library " + path + " (" + problem + ")");
        return;
    }
    // A DLL for any processor goes to the bridge. An Unknown file is still handed to dlopen as it
    // is, and its error text then gives the user the reason.
    const bool windows = format == LibraryFormat::WindowsX64 || format == LibraryFormat::WindowsX86 ||
                         format == LibraryFormat::WindowsOther;
    const std::string &loaded = windows ? bridgePath : path;
    // RTLD_NOW makes a library with unresolved functions fail here and not in the middle of a
    // later call; RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
    m_handle = loaded.empty() ? nullptr : dlopen(loaded.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        // dlerror describes the latest failure and is cleared by being read, so it is fetched
        // once, and a null answer is replaced below.
        const char *why = loaded.empty() ? "no wine bridge library to run a Windows DLL" : dlerror();
        refuse("cannot load the logger library " + path + " (" + (why ? why : "unknown error") + ")");
        return;
    }
    if (windows) {
        auto load = reinterpret_cast<logger_abi::BridgeLoadFn>(dlsym(m_handle, logger_abi::kBridgeLoadSymbol));
        m_bridgeState = reinterpret_cast<logger_abi::BridgeStateFn>(dlsym(m_handle, logger_abi::kBridgeStateSymbol));
        m_bridgeProblem =
            reinterpret_cast<logger_abi::BridgeProblemFn>(dlsym(m_handle, logger_abi::kBridgeProblemSymbol));
        if (!load || !m_bridgeState || !m_bridgeProblem) {
            refuse(bridgePath + " is not a wine bridge library");
            // Both are cleared, so that a bridge only partly resolved is never called.
            m_bridgeState = nullptr;
            m_bridgeProblem = nullptr;
            return;
        }
        // The host starts in the background, while the operations below come from the bridge's own
        // export. So m_loaded can be true before the host is ready, and HostReadiness() tells the
        // difference.
        load(path.c_str());
    }
    unsigned missing = 0;
    Resolve(m_handle, logger_abi::kIsAttached, m_isAttached, missing);
    Resolve(m_handle, logger_abi::kOpen, m_open, missing);
    Resolve(m_handle, logger_abi::kClose, m_close, missing);
    Resolve(m_handle, logger_abi::kGetRecordSize, m_getRecordSize, missing);
    Resolve(m_handle, logger_abi::kReadRecords, m_readRecords, missing);
    Resolve(m_handle, logger_abi::kReadCurrent, m_readCurrent, missing);
    Resolve(m_handle, logger_abi::kReadConfig, m_readConfig, missing);
    Resolve(m_handle, logger_abi::kWriteConfig, m_writeConfig, missing);
    Resolve(m_handle, logger_abi::kStartErase, m_startErase, missing);
    Resolve(m_handle, logger_abi::kEraseStatus, m_eraseStatus, missing);
    if (missing != 0) {
        refuse("the logger library " + path + " is not a device library: it lacks operation " +
               std::to_string(missing));
        return;
    }
    // Set last, once all ten pointers are known to be non-null, so the forwarding methods need to
    // test only this flag.
    m_loaded = true;
}

std::string LibraryDevice::Problem() const {
    // A loading failure comes first. Without a bridge the empty m_problem is returned; with one,
    // the bridge is asked on each call, as its host may fail after loading.
    if (!m_problem.empty() || !m_bridgeProblem) return m_problem;
    // Zero-filled, so the text is empty if the bridge writes nothing.
    char problem[512] = {};
    m_bridgeProblem(problem, sizeof problem);
    return problem;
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
