// SPDX-License-Identifier: MIT
#include "cli/CliLogger.h"

#include <unistd.h>

#include <cstdio>
#include <thread>

#include "cli/ExitCode.h"
#include "device/DeviceLibraryPath.h"
#include "device/LoggerReads.h"
#include "device/WineLocations.h"
#include "platform/ExeFolder.h"
#include "platform/PathBytes.h"

int Fail(int code, const std::string &message) {
    std::fprintf(stderr, "qm471-cli: %s\n", message.c_str());
    return code;
}

int CouldNotWrite(const std::filesystem::path &path, const std::error_code &error) {
    return Fail(kExitFailed, "could not write " + path.string() + ": " + error.message());
}

bool PathTaken(const std::filesystem::path &path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

int RefuseToReplace(const std::filesystem::path &path) {
    return Fail(kExitFailed, path.string() + " exists; --force replaces it");
}

// The library the windows load, found the same way.
CliLogger::CliLogger()
    : m_device(std::make_unique<LibraryDevice>(DeviceLibraryPath(PathToBytes(ExeFolder())),
                                               PathToBytes(ExeFolder()) + logger_abi::kBridgeFileName)) {}

std::chrono::seconds LibraryStartLimit() { return BridgeStartLimit() + BridgeLoadLimit() + std::chrono::seconds{5}; }

LibraryDevice::Readiness CliLogger::WaitForLibrary() {
    // A Windows DLL answers once wine has started its host: seconds, more for a new wine prefix,
    // minutes for a wine under emulation. A window cannot wait for it, a command can, rather than
    // report no logger too early; the bridge gives up by itself at its own limits.
    const auto deadline = std::chrono::steady_clock::now() + LibraryStartLimit();
    bool told = false;
    while (m_device->HostReadiness() == LibraryDevice::Readiness::Starting && std::chrono::steady_clock::now() < deadline) {
        if (!told && isatty(STDERR_FILENO) == 1) {
            std::fputs("qm471-cli: starting the Windows logger library under wine...\n", stderr);
            told = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
    return m_device->HostReadiness();
}

int CliLogger::Claim() {
    if (!m_session) {
        m_session = std::make_unique<LoggerSessionGuard>(kLoggerWait);
        if (!m_session->Held()) {
            const bool refused = m_session->Claim() == LoggerClaim::Refused;  // its line is printed
            m_session.reset();
            return refused ? kExitFailed : Fail(kExitFailed, "the logger is in use by another program");
        }
    }
    WaitForLibrary();
    if (m_device->LoggerIsAttached() == 0) {
        // No logger, or no library to ask: one that cannot be used (nor loaded) answers no, and so
        // does a question that failed in it (a call stuck in the DLL, a host that stopped).
        if (const LibraryStatus problem = m_device->Problem(); !problem.Usable())
            return Fail(kExitLibraryUnusable, "the logger library cannot be used: " + EnglishReason(problem));
        return Fail(kExitNoLogger, "no logger attached");
    }
    return kExitSuccess;
}

int CliLogger::CallFailed(int code, const std::string &message) const {
    if (const LibraryStatus problem = m_device->Problem(); !problem.Usable())
        return Fail(kExitLibraryUnusable, "the logger library cannot be used: " + EnglishReason(problem));
    return Fail(code, message);
}

int CliLogger::ReadConfig(LoggerConfigRecord &config) {
    switch (ReadLoggerConfig(*m_device, config)) {
    case ReadOutcome::OpenFailed: return CallFailed(kExitFailed, "the logger could not be opened");
    case ReadOutcome::ReadFailed: return CallFailed(kExitFailed, "the logger's configuration could not be read");
    case ReadOutcome::Read: break;
    }
    return kExitSuccess;
}
