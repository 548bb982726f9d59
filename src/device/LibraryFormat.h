// SPDX-License-Identifier: MIT
// What kind of library file the user chose: a Linux library is loaded as it is, a Windows DLL
// through the wine bridge, which runs a host program of the DLL's own architecture.
#pragma once

#include <string>
#include <string_view>

#include "device/LibraryStatus.h"

enum class LibraryFormat {
    Elf,          // a Linux shared library
    WindowsX64,   // a PE image for x86-64
    WindowsX86,   // a PE image for i386
    WindowsOther, // a PE image for a machine wine on this PC cannot run
    Unknown,      // neither
    Unreadable,   // the file cannot be read
};

// From the first bytes of the file: ELF magic, or "MZ" with a PE header whose machine field says
// which Windows.
LibraryFormat LibraryFormatOf(std::string_view firstBytes);
// The file is read only when it is a regular file: a FIFO or a device under a library's name would
// block or act on being opened. With `unreadable`, says why a file is Unreadable.
LibraryFormat InspectLibraryFile(const std::string &path, LibraryStatus *unreadable = nullptr);

// "Linux library", "Windows DLL (x86-64)", ... for messages.
const char *LibraryFormatName(LibraryFormat format);
