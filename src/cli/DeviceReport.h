// SPDX-License-Identifier: MIT
// What `qm471-cli device` prints: lines of a name and a value, the names lined up, and the device
// library in force. Paths are printed as their bytes: a Linux path need not be UTF-8.
#pragma once

#include <string>

#include "device/DeviceLibraryPath.h"

void PrintField(const std::string &name, const std::string &value);
// One more line under the last value.
void PrintMore(const std::string &text);

// The library in force, why, and what kind of file it is: all of `device show`, the start of
// `device check`.
void PrintLibraryInForce(const DeviceLibrary &library, const std::string &exeFolder);

// `device check`: what will happen with the library in force on this PC, ending with one real
// question to the logger. The exit status: 0 attached, 3 not, 5 the library cannot be used, 1 the
// logger cannot be reached through this file or this wine prefix.
int RunDeviceCheck(const DeviceLibrary &library, const std::string &exeFolder);
