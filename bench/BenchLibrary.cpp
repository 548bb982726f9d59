// SPDX-License-Identifier: MIT
#include "BenchLibrary.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "device/LoggerAbi.h"

namespace {

struct StartedLibrary {
    LibraryDevice device{BenchLibraryPath(), QM471_EXE_FOLDER + std::string(logger_abi::kBridgeFileName)};

    StartedLibrary() {
        using namespace std::chrono_literals;
        // A new wine prefix takes up to 15 s; the bridge itself gives up after three minutes.
        const auto deadline = std::chrono::steady_clock::now() + 200s;
        while (device.HostReadiness() == LibraryDevice::Readiness::Starting &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
    }
};

}  // namespace

std::string BenchLibraryPath() {
    const char *chosen = std::getenv("BENCH_LIBRARY");
    return chosen && *chosen ? chosen : QM471_EXE_FOLDER + std::string(logger_abi::kLibraryFileName);
}

LibraryDevice &BenchLibrary() {
    static StartedLibrary library;
    return library.device;
}
