// SPDX-License-Identifier: MIT
#include "device/LibraryFormat.h"

#include <cstdint>

#include "files/WholeFile.h"

namespace {

// Enough for the DOS header and a PE header placed anywhere a linker puts it.
constexpr std::size_t kInspectedBytes = 4096;

// Puts the lowest byte first whatever the host's byte order: 0x64, 0x86 with width 2 gives 0x64 |
// 0x86 << 8 = 0x8664. The caller must have checked that offset + width lies within `bytes`, and
// width may be at most 4.
uint32_t ReadLe(std::string_view bytes, std::size_t offset, std::size_t width) {
    uint32_t value = 0;
    // Without the cast to uint8_t, a signed char of 0x80 or more would set all the higher bits
    // too.
    for (std::size_t i = 0; i < width; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return value;
}

}  // namespace

LibraryFormat LibraryFormatOf(std::string_view bytes) {
    // The literal is split because the E would otherwise be read as another digit of the hex
    // escape.
    if (bytes.substr(0, 4) == std::string_view("\x7f" "ELF", 4)) return LibraryFormat::Elf;
    // The 0x40 bytes ensure that the offset field at 0x3C can be read and that size() - 6 below
    // cannot wrap around.
    if (bytes.size() < 0x40 || bytes.substr(0, 2) != "MZ") return LibraryFormat::Unknown;
    const uint32_t peOffset = ReadLe(bytes, 0x3C, 4);
    // Six bytes must follow: the four of the signature and the two of the machine number. Of 4096
    // bytes, 4090 is the last offset accepted.
    if (peOffset > bytes.size() - 6 || bytes.substr(peOffset, 4) != std::string_view("PE\0\0", 4))
        return LibraryFormat::Unknown;
    switch (ReadLe(bytes, peOffset + 4, 2)) {
        case 0x8664: return LibraryFormat::WindowsX64;
        case 0x014C: return LibraryFormat::WindowsX86;
        default: return LibraryFormat::WindowsOther;
    }
}

// `unreadable` may be null, and is written only when the result is Unreadable.
LibraryFormat InspectLibraryFile(const std::string &path, LibraryStatus *unreadable) {
    const WholeFile start = ReadFileStart(path, kInspectedBytes);
    if (start.outcome == WholeFile::Outcome::kRead) return LibraryFormatOf(start.bytes);
    if (unreadable) {
        switch (start.outcome) {
            case WholeFile::Outcome::kMissing: *unreadable = {LibraryProblem::kLibraryMissing, path}; break;
            case WholeFile::Outcome::kNotRegular: *unreadable = {LibraryProblem::kNotAFile, path}; break;
            default: *unreadable = {LibraryProblem::kCannotRead, path, WholeFileProblem(start)}; break;
        }
    }
    return LibraryFormat::Unreadable;
}

const char *LibraryFormatName(LibraryFormat format) {
    switch (format) {
        case LibraryFormat::Elf: return "Linux library";
        case LibraryFormat::WindowsX64: return "Windows DLL (x86-64)";
        case LibraryFormat::WindowsX86: return "Windows DLL (i386)";
        case LibraryFormat::WindowsOther: return "Windows DLL for another processor";
        case LibraryFormat::Unknown: return "neither a Linux library nor a Windows DLL";
        case LibraryFormat::Unreadable: return "unreadable";
    }
    return "unknown";
}
