// SPDX-License-Identifier: MIT
// The logger as the command line reaches it: the device library beside the program, loaded as the
// windows load it, and one claim of the logger lock for the whole of a command.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "device/LibraryDevice.h"
#include "device/LoggerConfig.h"
#include "device/LoggerSession.h"

// How long a command waits for another program's session before giving up.
constexpr std::chrono::milliseconds kLoggerWait{5000};

// The longest a command waits for a Windows DLL's host to answer: the bridge's own limits for
// wine's start and the DLL's load, and a little more.
std::chrono::seconds LibraryStartLimit();

// Prints "qm471-cli: MESSAGE" on stderr and gives `code` back.
int Fail(int code, const std::string &message);
// "could not write PATH: why" (the system's reason: permission denied, no such file or directory,
// no space left on device); gives kExitFailed.
int CouldNotWrite(const std::filesystem::path &path, const std::error_code &error);
// Whether something, a dangling link included, is already under `path`.
bool PathTaken(const std::filesystem::path &path);
// "PATH exists; --force replaces it"; gives kExitFailed.
int RefuseToReplace(const std::filesystem::path &path);

class CliLogger {
public:
    CliLogger();

    Device &device() { return *m_device; }

    // Takes the logger for the rest of the command and checks that one is attached. 0 when it is
    // ready; otherwise the exit status, with its line already printed: kExitLibraryUnusable when
    // the library itself cannot be used (Problem() says why), kExitNoLogger when none is attached.
    int Claim();
    LibraryStatus Problem() const { return m_device->Problem(); }
    // Lets other programs have the logger again, once the command is done with it.
    void Release() { m_session.reset(); }
    // Prints `message` and gives `code` for a call that failed, unless the library itself failed in
    // it (a DLL that crashed or hung): then its reason, with kExitLibraryUnusable.
    int CallFailed(int code, const std::string &message) const;
    // Open, read the configuration, close. 0 or the exit status, with its line printed.
    int ReadConfig(LoggerConfigRecord &config);

    // Waits, up to LibraryStartLimit(), for a library that is still starting (a Windows DLL under
    // wine), and says how far it came.
    LibraryDevice::Readiness WaitForLibrary();

private:
    std::unique_ptr<LibraryDevice> m_device;
    std::unique_ptr<LoggerSessionGuard> m_session;
};
