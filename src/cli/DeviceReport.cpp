// SPDX-License-Identifier: MIT
#include "cli/DeviceReport.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "device/LibraryFormat.h"
#include "device/WineLocations.h"

namespace {

// Prints the device library in force as aligned lines of name and value: its path, what chose it
// and what kind of file it is. PrintLibraryInForce fixes that order and gets the wording from
// PrintChosenBy and KindText, with PrintField and PrintMore sharing this width. At 12, "chosen
// by:" takes 10 characters and leaves two spaces before its value.
constexpr int kNameWidth = 12;

std::string KindText(const std::string &path) {
    struct stat info {};
    // A file that is missing or out of reach gets the system's own reason here, before its format
    // is looked at.
    if (::stat(path.c_str(), &info) != 0) return std::string("cannot be read: ") + std::strerror(errno);
    const LibraryFormat format = InspectLibraryFile(path);
    switch (format) {
        case LibraryFormat::Elf:
            return "Linux library, loaded as it is";
        case LibraryFormat::WindowsX64:
        case LibraryFormat::WindowsX86:
            // The host program depends on the DLL's architecture, so the 64-bit and 32-bit formats
            // share this case but may name different programs.
            return std::string(LibraryFormatName(format)) + ", run under wine by " +
                   HostProgramName(WineArchitecture(format));
        case LibraryFormat::WindowsOther:
            return "Windows DLL for another processor, which wine on this PC cannot run";
        case LibraryFormat::Unknown:
            return "neither a Linux library nor a Windows DLL: nothing can load it";
        case LibraryFormat::Unreadable:
            break;
    }
    return std::string("cannot be read: ") + std::strerror(errno);
}

void PrintChosenBy(const DeviceLibrary &library, const std::string &exeFolder) {
    const std::string file = StoredChoiceFile(exeFolder);
    switch (library.chosenBy) {
        case LibraryChoice::Variable:
            PrintField("chosen by", "the variable QM471_DEVICE_LIBRARY");
            // The extra line appears when a stored choice exists but the variable hides it, which
            // would otherwise look as if `device use` had been ignored.
            if (!ReadStoredChoice(file).empty()) PrintMore("(it comes before the stored choice in " + file + ")");
            return;
        case LibraryChoice::Stored:
            PrintField("chosen by", "the stored choice in " + file);
            return;
        // This case leaves the switch and is described by the line after it.
        case LibraryChoice::BesideProgram:
            break;
    }
    PrintField("chosen by", "the emulated logger beside the program (nothing stored, no QM471_DEVICE_LIBRARY)");
}

}  // namespace

void PrintField(const std::string &name, const std::string &value) {
    // The colon is joined to the name before padding, so it stays next to the name. The width is a
    // minimum: a name of 12 characters or more is not cut, but its value follows without a gap.
    std::printf("%-*s%s\n", kNameWidth, (name + ":").c_str(), value.c_str());
}

// Padding an empty string to the same width puts the text exactly under the value above it.
void PrintMore(const std::string &text) { std::printf("%*s%s\n", kNameWidth, "", text.c_str()); }

void PrintLibraryInForce(const DeviceLibrary &library, const std::string &exeFolder) {
    PrintField("library", library.path);
    PrintChosenBy(library, exeFolder);
    PrintField("kind", KindText(library.path));
}
