// SPDX-License-Identifier: MIT
#include "cli/DllImports.h"

#include <algorithm>

namespace {

// Judges how a DLL reaches the logger by looking its imports up in one table of known libraries.
// Known does the lookup on lowercased names, so a table entry with a capital letter would never
// match. ImportRole takes the wording from a row, while GuessLoggerLink tests one flag at a time
// through Imports. A row with three false flags, such as setupapi.dll, has a role to show but does
// not sway the guess.
struct KnownImport {
    const char *name;  // lowercase
    const char *role;
    bool usbHid, winUsb, kernelDriver;
};

constexpr KnownImport kKnownImports[] = {
    {"hid.dll", "USB HID", true, false, false},
    {"setupapi.dll", "finds USB devices", false, false, false},
    {"cfgmgr32.dll", "finds devices", false, false, false},
    {"winusb.dll", "WinUSB", false, true, false},
    {"libusb-1.0.dll", "libusb, on WinUSB", false, true, false},
    {"libusb0.dll", "libusb-win32, with its own kernel driver", false, false, true},
    {"ftd2xx.dll", "FTDI D2XX, with FTDI's kernel driver", false, false, true},
    {"ntoskrnl.exe", "the Windows kernel: this is a driver", false, false, true},
    {"hal.dll", "the Windows kernel: this is a driver", false, false, true},
};

// The pointer refers to the constant table, so it stays valid after the call; nullptr means the
// DLL is not listed.
const KnownImport *Known(std::string_view dll) {
    const std::string name = Lowercase(dll);
    for (const KnownImport &known : kKnownImports)
        if (name == known.name) return &known;
    return nullptr;
}

// The pointer to member picks which flag column to test, so one search serves all three. Unlisted
// DLLs count as false, and an empty import list gives false.
bool Imports(const std::vector<std::string> &imports, bool KnownImport::*flag) {
    return std::any_of(imports.begin(), imports.end(), [&](const std::string &dll) {
        const KnownImport *known = Known(dll);
        return known && known->*flag;
    });
}

bool EndsWith(const std::string &text, std::string_view end) {
    // The length test must come first: for a shorter text the subtraction would wrap around and
    // compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string Lowercase(std::string_view text) {
    std::string lower(text);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

const char *ImportRole(std::string_view dll) {
    const KnownImport *known = Known(dll);
    return known ? known->role : nullptr;
}

std::vector<std::string> VendorDrivers(const std::vector<std::string> &filesBeside) {
    std::vector<std::string> drivers;
    for (const std::string &file : filesBeside) {
        const std::string name = Lowercase(file);
        // The test uses the lowercase name but the original spelling is returned, so "Maker.SYS"
        // is found and reported as "Maker.SYS".
        if (EndsWith(name, ".sys") && name != "usbser.sys") drivers.push_back(file);
    }
    return drivers;
}

LoggerLink GuessLoggerLink(const std::vector<std::string> &imports, const std::vector<std::string> &filesBeside) {
    // The order of the tests decides mixed cases. Imports of winusb.dll with maker.sys beside the
    // DLL give KernelDriver, and without that file WinUsb; adding hid.dll gives UsbHid in both.
    if (Imports(imports, &KnownImport::usbHid)) return LoggerLink::UsbHid;
    if (Imports(imports, &KnownImport::kernelDriver) || !VendorDrivers(filesBeside).empty())
        return LoggerLink::KernelDriver;
    if (Imports(imports, &KnownImport::winUsb)) return LoggerLink::WinUsb;
    return LoggerLink::SerialPort;
}
