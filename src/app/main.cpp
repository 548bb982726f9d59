// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/QM471App.h"
#include "app/SingleInstance.h"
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

constexpr char kHelp[] =
    "Usage: qm471 [Qt options]\n"
    "The companion program of the QM471 USB temperature and humidity data logger: its live\n"
    "readings, its set-up, the download of its records and the erasing of its memory.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "One program runs per user: starting it again brings the running one's window to the front.\n"
    "See qm471(1), and the manual through the Help button.\n";

// The window that takes the user's input: the main window, or a window it opened.
void BringToFront() {
    QWidget *window = QApplication::activeModalWidget();
    if (!window) return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
}  // namespace

int main(int argc, char *argv[]) {
    // Answered without a display, and while another copy runs.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("qm471 %s\n", QM471_VERSION);
            return 0;
        }
    }
    // One program per user: a second start would poll the same logger and show a second window.
    FileLock instance(RuntimeFilePath("qm471.lock"));
    SingleInstance single(SingleInstanceSocketPath());
    if (instance.Take(std::chrono::milliseconds{0}) == FileLock::Result::Busy) {
        if (single.HandOverToRunning()) return 0;
        std::fputs("qm471: the program is already running\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);
    if (single.Listen()) QObject::connect(&single, &SingleInstance::activationRequested, &BringToFront);
    const std::string libraryPath = DeviceLibraryPath(PathToBytes(ExeFolder()));
    DetachedDevice noLibrary;
    std::optional<LibraryDevice> library;
    if (libraryPath.empty())
        std::fputs("qm471: cannot find the program's own folder; no logger library is loaded\n", stderr);
    else
        library.emplace(libraryPath, PathToBytes(ExeFolder()) + logger_abi::kBridgeFileName);
    SessionLockedDevice device(library ? static_cast<Device &>(*library) : noLibrary, kLoggerWait);
    CQM471App theApp(device);
    theApp.InitInstance();
    // A library stuck in a call would keep the program (and its lock) past its window: it ends
    // without waiting for the call.
    if (theApp.Session().CallInFlight()) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
