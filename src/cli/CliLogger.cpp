#include "CliLogger.h"

#include <cstdio>

#include "DeviceLibraryPath.h"
#include "ExeFolder.h"
#include "ExitCode.h"
#include "PathBytes.h"

int Fail(int code, const std::string &message) {
    std::fprintf(stderr, "qm471-cli: %s\n", message.c_str());
    return code;
}

// The library the windows load, found the same way.
CliLogger::CliLogger()
    : m_device(std::make_unique<LibraryDevice>(DeviceLibraryPath(PathToBytes(ExeFolder())))) {}

int CliLogger::Claim() {
    if (!m_session) {
        m_session = std::make_unique<LoggerSessionGuard>(kLoggerWait);
        if (!m_session->Held()) {
            m_session.reset();
            return Fail(kExitFailed, "the logger is in use by another program");
        }
    }
    if (m_device->LoggerIsAttached() == 0) return Fail(kExitNoLogger, "no logger attached");
    return kExitSuccess;
}

int CliLogger::ReadConfig(LoggerConfigRecord &config) {
    if (m_device->LoggerOpen() == -1) return Fail(kExitFailed, "the logger could not be opened");
    const int32_t read = m_device->LoggerReadConfig(&config);
    m_device->LoggerClose();
    if (read == 0) return Fail(kExitFailed, "the logger's configuration could not be read");
    return kExitSuccess;
}
