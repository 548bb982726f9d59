// SPDX-License-Identifier: MIT
// Whether a Windows DLL can be the logger's library at all (DllOperations.h), said for `device use`
// and `device check`.
#pragma once

#include <string>
#include <string_view>

#include "device/DllOperations.h"

// Why `image` (a Windows DLL's bytes) is not a device library, starting "not a device library";
// empty when it exports all ten operations.
std::string DeviceLibraryRefusal(std::string_view image);
