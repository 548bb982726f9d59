// SPDX-License-Identifier: MIT
// What a Windows device library's imports say about how it reaches the logger, and so whether it
// can under wine. Its own calls (CreateFile on "COM3") cannot be seen from them: a DLL that imports
// none of the USB libraries is taken to use a serial port.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class LoggerLink {
    UsbHid,        // hid.dll: wine reaches the device through /dev/hidraw*
    SerialPort,    // a COM port, which wine maps to /dev/ttyUSB*, /dev/ttyACM*
    WinUsb,        // winusb.dll, directly or through libusb-1.0: not on wine 8.0
    KernelDriver,  // a Windows kernel driver of the maker's or of a chip maker's: never under wine
};

// What one imported DLL is for ("USB HID", "finds USB devices"); nullptr for one that says nothing
// about the logger (kernel32.dll, user32.dll, the C runtime...). Names compare without case, as
// Windows compares them.
const char *ImportRole(std::string_view dll);

// USB HID when the DLL imports hid.dll; else a kernel driver when it imports one's library or a
// driver (.sys) lies beside it, usbser.sys aside (Windows' own serial driver); else WinUSB when it
// imports that; else a serial port. `filesBeside` are the names of the files in the DLL's folder.
LoggerLink GuessLoggerLink(const std::vector<std::string> &imports, const std::vector<std::string> &filesBeside);

// The driver files (.sys) among `filesBeside`, usbser.sys aside.
std::vector<std::string> VendorDrivers(const std::vector<std::string> &filesBeside);

std::string Lowercase(std::string_view text);
