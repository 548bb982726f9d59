// SPDX-License-Identifier: MIT
// A library file is told apart by its first bytes: which loader, and for a DLL which wine host.
#include <gtest/gtest.h>

#include <string>

#include "device/LibraryFormat.h"

namespace {

// A DOS stub whose e_lfanew points at `peOffset`, a PE signature there and the machine field.
std::string PeImage(uint16_t machine, std::size_t peOffset = 0x80) {
    std::string bytes(peOffset + 24, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    for (int i = 0; i < 4; ++i) bytes[0x3C + i] = static_cast<char>((peOffset >> (8 * i)) & 0xFF);
    bytes.replace(peOffset, 4, std::string("PE\0\0", 4));
    bytes[peOffset + 4] = static_cast<char>(machine & 0xFF);
    bytes[peOffset + 5] = static_cast<char>(machine >> 8);
    return bytes;
}

TEST(LibraryFormat, FirstBytesTellTheLoaderAndTheHost) {
    std::string pointsPastEnd = PeImage(0x8664);
    pointsPastEnd.resize(0x84);  // e_lfanew = 0x80 with only four bytes after it
    std::string noSignature = PeImage(0x8664);
    noSignature[0x81] = 'X';
    const struct {
        const char *name;
        std::string bytes;
        LibraryFormat expected;
    } cases[] = {
        {"ELF", std::string("\x7f" "ELF\x02\x01\x01", 7), LibraryFormat::Elf},
        {"PE x86-64", PeImage(0x8664), LibraryFormat::WindowsX64},
        {"PE i386", PeImage(0x014C), LibraryFormat::WindowsX86},
        {"PE i386, header far in", PeImage(0x014C, 0x400), LibraryFormat::WindowsX86},
        {"PE ARM64", PeImage(0xAA64), LibraryFormat::WindowsOther},
        {"MZ without a PE header", noSignature, LibraryFormat::Unknown},
        {"PE offset past the end", pointsPastEnd, LibraryFormat::Unknown},
        {"MZ alone", "MZ", LibraryFormat::Unknown},
        {"text", "hello, world: a text file named RH_Temp.dll", LibraryFormat::Unknown},
        {"empty", "", LibraryFormat::Unknown},
    };
    for (const auto &c : cases) EXPECT_EQ(LibraryFormatOf(c.bytes), c.expected) << c.name;
}

TEST(LibraryFormat, AMissingFileOrADeviceIsUnreadableAndSaysWhy) {
    LibraryStatus missing, device;
    EXPECT_EQ(InspectLibraryFile("/nonexistent/RH_Temp.dll", &missing), LibraryFormat::Unreadable);
    EXPECT_EQ(missing, (LibraryStatus{LibraryProblem::kLibraryMissing, "/nonexistent/RH_Temp.dll"}));
    EXPECT_EQ(InspectLibraryFile("/dev/zero", &device), LibraryFormat::Unreadable);
    EXPECT_EQ(device, (LibraryStatus{LibraryProblem::kNotAFile, "/dev/zero"}));
}

}  // namespace
