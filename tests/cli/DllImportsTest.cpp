// SPDX-License-Identifier: MIT
// How a Windows device library reaches the logger, guessed from the DLLs it imports and the files
// beside it: what `device check` tells a user before wine is even tried.
#include <gtest/gtest.h>

#include "cli/DllImports.h"

namespace {

// Feeds lists of imported DLLs and neighbouring files to GuessLoggerLink and compares the link it
// picks. The cases fix an order of evidence: a HID import outweighs a vendor driver beside the
// library, that driver outweighs a WinUSB import, and a serial port is what remains when nothing
// else speaks. ImportRole and VendorDrivers are then checked on their own.
TEST(DllImports, TheImportsTellHowTheLoggerIsReached) {
    const struct {
        const char *name;
        std::vector<std::string> imports, beside;
        LoggerLink link;
    } cases[] = {
        {"HID, names in any case", {"KERNEL32.dll", "HID.DLL", "SETUPAPI.dll"}, {"RH_Temp.dll"}, LoggerLink::UsbHid},
        {"no USB library: a COM port", {"KERNEL32.dll", "msvcrt.dll"}, {"RH_Temp.dll"}, LoggerLink::SerialPort},
        {"Windows' own serial driver beside it",
         {"KERNEL32.dll"},
         {"RH_Temp.dll", "USBSER.SYS", "logger.inf"},
         LoggerLink::SerialPort},
        {"WinUSB", {"KERNEL32.dll", "SETUPAPI.dll", "WINUSB.dll"}, {}, LoggerLink::WinUsb},
        {"libusb over WinUSB", {"libusb-1.0.dll"}, {}, LoggerLink::WinUsb},
        {"FTDI's D2XX", {"KERNEL32.dll", "FTD2XX.dll"}, {}, LoggerLink::KernelDriver},
        {"a driver itself", {"ntoskrnl.exe", "HAL.dll"}, {}, LoggerLink::KernelDriver},
        {"a vendor's driver beside it",
         {"KERNEL32.dll", "WINUSB.dll"},
         {"RH_Temp.dll", "qmusb.sys"},
         LoggerLink::KernelDriver},
        {"HID wins over a driver for other models", {"hid.dll"}, {"qmusb.sys"}, LoggerLink::UsbHid},
    };
    for (const auto &c : cases) EXPECT_EQ(GuessLoggerLink(c.imports, c.beside), c.link) << c.name;
}

TEST(DllImports, OnlyDllsThatSaySomethingAboutTheLoggerHaveARole) {
    EXPECT_STREQ(ImportRole("Hid.Dll"), "USB HID");
    EXPECT_STREQ(ImportRole("winusb.dll"), "WinUSB");
    EXPECT_EQ(ImportRole("KERNEL32.dll"), nullptr);
    // The extension matches in any case, and names keep their order and spelling. usbser.sys is
    // left out as Windows' own driver, and "sys" because it has no dot.
    EXPECT_EQ(VendorDrivers({"a.sys", "usbser.sys", "b.SYS", "c.dll", "sys"}),
              (std::vector<std::string>{"a.sys", "b.SYS"}));
}

}  // namespace
