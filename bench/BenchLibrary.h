// SPDX-License-Identifier: MIT
// The device library a benchmark loads.
#pragma once

#include <string>

#include "device/LibraryDevice.h"

// $BENCH_LIBRARY when set (bench/run.sh names the emulated logger's Windows RH_Temp.dll there), else
// this build's libRH_Temp.so.
std::string BenchLibraryPath();

// BenchLibraryPath() loaded as the program loads it, a Windows DLL through this build's wine bridge.
// The first call waits until a DLL's host has started under wine (or failed), so that no
// measurement includes the start; HostReadiness() then says whether the library answers.
LibraryDevice &BenchLibrary();
