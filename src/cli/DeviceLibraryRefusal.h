// SPDX-License-Identifier: MIT
// Whether a Windows DLL can be the logger's library at all: its ten operations are found by
// ordinal, so a DLL that exports none of them (a system DLL chosen by mistake) or only some cannot.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Larger than any device library; a bigger file is not read whole.
constexpr std::size_t kLargestDll = 256 << 20;

// Why `image` (a Windows DLL's bytes) is not a device library, starting "not a device library";
// empty when it exports all ten operations.
std::string DeviceLibraryRefusal(std::string_view image);
