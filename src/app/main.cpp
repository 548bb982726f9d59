// SPDX-License-Identifier: MIT
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <optional>

#include "app/QM471App.h"
#include "device/DetachedDevice.h"
#include "device/Device.h"
#include "device/DeviceLibraryPath.h"
#include "device/FileLock.h"
#include "device/LibraryDevice.h"
#include "device/SessionLockedDevice.h"
#include "platform/ExeFolder.h"
#include "platform/PathBytes.h"

namespace {
// How long a window's open waits for another program's logger session (a command-line status
// takes milliseconds) before it reports the open as failed.
constexpr std::chrono::milliseconds kLoggerWait{2000};
}  // namespace

int main(int argc, char *argv[]) {
    // One program per user: a second start would poll the same logger and show a second window.
    FileLock instance(RuntimeFilePath("qm471.lock"));
    if (instance.Take(std::chrono::milliseconds{0}) == FileLock::Result::Busy) {
        std::fputs("qm471: the program is already running\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);
    const std::string libraryPath = DeviceLibraryPath(PathToBytes(ExeFolder()));
    DetachedDevice noLibrary;
    std::optional<LibraryDevice> library;
    if (libraryPath.empty())
        std::fputs("qm471: cannot find the program's own folder; no logger library is loaded\n", stderr);
    else
        library.emplace(libraryPath, PathToBytes(ExeFolder()) + logger_abi::kBridgeFileName);
    SessionLockedDevice device(library ? static_cast<Device &>(*library) : noLibrary, kLoggerWait);
    SetTheDevice(&device);
    CQM471App theApp;
    theApp.InitInstance();
    SetTheDevice(nullptr);
    return 0;
}
