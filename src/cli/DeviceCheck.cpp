// SPDX-License-Identifier: MIT
// `qm471-cli device check`: what will happen with the chosen device library on this PC, told to a
// Linux user who has a maker's Windows DLL and no idea what wine will make of it.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "cli/CliLogger.h"
#include "cli/DeviceNodes.h"
#include "cli/DeviceReport.h"
#include "cli/DeviceLibraryRefusal.h"
#include "cli/DllImports.h"
#include "cli/ExitCode.h"
#include "cli/WineInstallation.h"
#include "device/LibraryFormat.h"
#include "device/LoggerAbi.h"
#include "device/PeImports.h"
#include "device/WineLocations.h"
#include "files/WholeFile.h"

namespace {

// Prints a report on whether the device library in force can reach a logger, then asks the logger
// itself unless an earlier finding settles the matter. RunDeviceCheck sorts the library file by
// format; for a Windows DLL, CheckUnderWine reports on its imports, wine, the prefix, the host
// files and the device nodes. It hands back an exit status to stop early, or nullopt to let
// AskTheLogger make the real attempt. The folder listing, the prefix and the guessed link are
// worked out once there and passed down, so the printed parts agree with each other.
std::string UserName() {
    const passwd *user = ::getpwuid(::getuid());
    return user ? user->pw_name : "$USER";
}

struct WineDlls {
    bool known = false;  // false when no folder of wine's own DLLs was found: wine is not installed
    // The file names of each wine DLL folder, one list per folder.
    std::vector<std::vector<std::string>> entries;
};

// The order of the tests decides the answer: a copy beside the DLL is named before wine's own. API
// set names are recognised by prefix, before the test for wine, so they get their answer even when
// no wine folder was found.
std::string WhereFound(const std::string &dll, const std::vector<std::string> &beside, const WineDlls &wine) {
    if (HasFileNamed(beside, dll)) return "beside the DLL";
    const std::string lower = Lowercase(dll);
    if (lower.starts_with("api-ms-") || lower.starts_with("ext-ms-")) return "wine has it (an API set)";
    if (!wine.known) return "wine is not installed: cannot tell";
    for (const auto &folder : wine.entries)
        if (HasFileNamed(folder, dll)) return "wine has it";
    return "MISSING: neither beside the DLL nor in wine; copy it beside the DLL";
}

void PrintImports(const PeImports &imports, const std::vector<std::string> &beside, const WineDlls &wine) {
    std::size_t width = 0;
    // The longest name sets the column. With kernel32.dll (12 characters) as the longest, hid.dll
    // (7) gets 12 + 2 - 7 = 7 spaces, and both values start after 14 characters. Since width is at
    // least each name's size, the unsigned subtraction below cannot wrap.
    for (const std::string &dll : imports.dlls) width = std::max(width, dll.size());
    bool first = true;
    for (const std::string &dll : imports.dlls) {
        const char *role = ImportRole(dll);
        std::string line = dll + std::string(width + 2 - dll.size(), ' ') + (role ? std::string(role) + "; " : "") +
                           WhereFound(dll, beside, wine);
        // Only the first import carries the field's name; the rest continue under it.
        first ? PrintField("imports", line) : PrintMore(line);
        first = false;
    }
    // Still true only when the loop had nothing to print.
    if (first) PrintField("imports", "none");
    if (!imports.problem.empty())
        PrintMore("the import tables are damaged (" + imports.problem + "): Windows would likely refuse this DLL");
}

// Each kind of link has its own case that returns, and there is no default: a new LoggerLink value
// needs a case here, or it prints nothing.
void PrintConnection(LoggerLink link, const std::vector<std::string> &beside) {
    switch (link) {
        case LoggerLink::UsbHid:
            PrintField("connection", "USB HID (hid.dll): under wine this works through /dev/hidraw*, as long as");
            PrintMore("you may read and write the logger's node (see devices below)");
            return;
        case LoggerLink::SerialPort:
            PrintField("connection", "probably a serial port: it imports no USB library. Under wine this works");
            PrintMore("through the prefix's COM ports (dosdevices/com1 -> /dev/ttyUSB0 or /dev/ttyACM0),");
            PrintMore("with you in the group dialout");
            return;
        case LoggerLink::WinUsb:
            PrintField("connection", "WinUSB (winusb.dll): this does not work on wine 8.0, whose WinUSB reaches");
            PrintMore("no device; ask the maker for a Linux library");
            return;
        case LoggerLink::KernelDriver: {
            std::string drivers;
            // Each name brings its own leading space, so the list reads on directly after "beside
            // it:".
            for (const std::string &driver : VendorDrivers(beside)) drivers += " " + driver;
            PrintField("connection", "a Windows kernel driver" +
                                         (drivers.empty() ? "" : " (beside it:" + drivers + ")") +
                                         ": this will not work");
            PrintMore("under wine, which runs no USB kernel drivers; ask the maker for a Linux library");
            return;
        }
    }
}

// An empty loader means none was found for this architecture. The advice then depends on the DLL:
// x64 needs wine64, anything else is treated as 32-bit, which on Debian needs the i386
// architecture added first.
void PrintWine(const std::string &loader, const std::string &architecture) {
    if (!loader.empty()) {
        const std::string version = WineVersion(loader);
        PrintField("wine", (version.empty() ? "does not say its version" : version) + ": " + loader);
    } else if (architecture == "x64") {
        PrintField("wine", "not installed; install it with: sudo apt install wine64");
    } else {
        PrintField("wine", "no 32-bit wine; a 32-bit DLL needs Debian's wine32:i386 (or a wine with WoW64):");
        PrintMore("sudo dpkg --add-architecture i386 && sudo apt update && sudo apt install wine32:i386");
    }
}

// False when wine cannot use the prefix: nothing under wine can work then.
bool PrintPrefix(const std::string &prefix) {
    const char *chosen = std::getenv("WINEPREFIX");
    // An empty WINEPREFIX counts as not set, so the note appears only when the variable really
    // holds a value.
    const std::string shown = prefix + (chosen && *chosen ? " (WINEPREFIX)" : "");
    switch (InspectWinePrefix(prefix)) {
        // A prefix that does not exist yet is no obstacle, because wine creates it on first use;
        // hence true.
        case PrefixState::Missing:
            PrintField("prefix", shown + ": not made yet; wine makes it at the first start (10 to 20 s)");
            return true;
        case PrefixState::Usable:
            PrintField("prefix", shown + ": yours");
            return true;
        case PrefixState::NotAFolder:
            PrintField("prefix", shown + ": not a folder; set WINEPREFIX to a folder of your own");
            return false;
        case PrefixState::OtherUsers:
            PrintField("prefix", shown + ": another user's; set WINEPREFIX to a folder of your own");
            return false;
        case PrefixState::Unreachable:
            break;
    }
    PrintField("prefix", shown + ": " + std::strerror(errno));
    return false;
}

void PrintHost(const std::string &exeFolder, const std::string &architecture) {
    // No separator is put between the folder and the file names. The test is for reading, not for
    // executing, and a file that fails it is reported as missing.
    for (const std::string &file : {exeFolder + logger_abi::kBridgeFileName, exeFolder + HostProgramName(architecture)})
        PrintField(file.ends_with(".exe") ? "host" : "bridge",
                   file + (::access(file.c_str(), R_OK) == 0 ? "" : ": missing, reinstall qm471"));
}

void PrintDevices(const std::vector<DeviceNode> &nodes) {
    if (nodes.empty()) {
        PrintField("devices", "none of /dev/hidraw*, /dev/ttyUSB*, /dev/ttyACM*: is the logger plugged in?");
        return;
    }
    bool first = true;
    for (const DeviceNode &node : nodes) {
        std::string line = node.path + (node.usable ? "  you can read and write it" : "  you cannot read and write it");
        // The group is named only where it helps: on a node this user cannot open.
        if (!node.usable && !node.group.empty()) line += " (group " + node.group + ")";
        if (!node.usbId.empty())
            line += "  USB " + node.usbId + (node.product.empty() ? "" : " \"" + node.product + "\"");
        first ? PrintField("devices", line) : PrintMore(line);
        first = false;
    }
}

void PrintHidAdvice(const std::vector<DeviceNode> &nodes) {
    // Both halves are needed. all_of alone is true when there is no hidraw node, for example with
    // only /dev/ttyUSB0 present, and the advice would then be left out just when the logger's node
    // has not shown up.
    const bool allUsable = std::any_of(nodes.begin(), nodes.end(),
                                       [](const DeviceNode &n) { return n.path.starts_with("/dev/hidraw"); }) &&
                           std::all_of(nodes.begin(), nodes.end(), [](const DeviceNode &n) {
                               // Nodes of other kinds pass, so an unusable serial port does not
                               // bring up the hidraw advice.
                               return !n.path.starts_with("/dev/hidraw") || n.usable;
                           });
    if (allUsable) return;
    PrintField("udev rule", "to let you use the logger's /dev/hidraw node, put this line in");
    PrintMore("/etc/udev/rules.d/70-qm471.rules (VVVV:PPPP is the logger's USB id, which lsusb shows):");
    PrintMore("  SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"VVVV\", ATTRS{idProduct}==\"PPPP\", TAG+=\"uaccess\"");
    PrintMore("then: sudo udevadm control --reload && sudo udevadm trigger, and plug the logger in again");
}

// Prints three things in turn: whether the user's group membership counts yet, which COM ports the
// prefix already maps, and the command that maps one to a Linux device.
void PrintSerialAdvice(const std::string &prefix) {
    switch (GroupMembership("dialout")) {
        case Membership::Member:
            PrintField("dialout", "you are in the group dialout");
            break;
        case Membership::AfterLogin:
            PrintField("dialout", "you were added to the group dialout: log out and in for it to count");
            break;
        case Membership::NotMember:
            PrintField("dialout", "you are not in the group dialout: sudo adduser " + UserName() +
                                      " dialout, then log out and in");
            break;
    }
    std::vector<std::string> ports;
    for (const std::string &name : FolderEntries(prefix + "/dosdevices")) {
        const std::string lower = Lowercase(name);
        // Keeps only "com" followed by digits, in either case: com1 and COM12 pass, while com, c:
        // and com1x are skipped. The length test comes first and rejects a bare "com", which the
        // digit search from position 3 would let through.
        if (lower.size() < 4 || !lower.starts_with("com") ||
            lower.find_first_not_of("0123456789", 3) != std::string::npos)
            continue;
        char target[4096];
        // readlink adds no terminating zero, so the string is built from the returned size. An
        // entry that is not a link gives -1 and is shown with "?".
        const ssize_t size = ::readlink((prefix + "/dosdevices/" + name).c_str(), target, sizeof target - 1);
        ports.push_back(name + " -> " + (size > 0 ? std::string(target, static_cast<std::size_t>(size)) : "?"));
    }
    // com2 before com10: by the number's length, then its digits.
    std::sort(ports.begin(), ports.end(), [](const std::string &a, const std::string &b) {
        // The kept names contain no space, so the first space marks the name's length: 4 for com2,
        // 5 for com10.
        const std::size_t aLength = a.find(' '), bLength = b.find(' ');
        return aLength != bLength ? aLength < bLength : a < b;
    });
    std::string list;
    for (const std::string &port : ports) list += (list.empty() ? "" : ", ") + port;
    PrintField("COM ports", list.empty() ? "none in the prefix yet" : list);
    PrintMore("to give the logger the port the DLL opens, COM1 for example:");
    PrintMore("  ln -sfn /dev/ttyUSB0 \"" + prefix + "/dosdevices/com1\"");
}

// The exit status when nothing more is worth asking (a DLL that is no device library, a prefix wine
// cannot use), said on its line; nullopt when the logger is to be asked.
std::optional<int> CheckUnderWine(const std::string &path, const std::string &architecture, const std::string &exeFolder) {
    // Keeps the path up to and including its last slash: /opt/qm/a.dll gives /opt/qm/. Without a
    // slash, npos + 1 wraps to 0 and the result is empty.
    const std::vector<std::string> beside = FolderEntries(path.substr(0, path.rfind('/') + 1));
    const std::string loader = FindWineLoader(architecture);
    const std::string prefix = WinePrefix();
    WineDlls wine;
    // A single folder is enough to set known; without one, WhereFound says it cannot tell instead
    // of calling a DLL missing.
    for (const std::string &folder : WineDllFolders(loader, architecture, prefix)) {
        wine.entries.push_back(FolderEntries(folder));
        wine.known = true;
    }
    // A file that cannot be read does not end the check. The reason travels in the problem field
    // with an empty import list, PrintImports shows it, and the link is then guessed from the
    // neighbouring files alone.
    const WholeFile file = ReadWholeFile(path, kLargestDll);
    const PeImports imports = file.outcome == WholeFile::Outcome::kRead
                                  ? ReadPeImports(file.bytes)
                                  : PeImports{{}, "the file cannot be read whole (" + WholeFileProblem(file) + ")"};
    if (file.outcome == WholeFile::Outcome::kRead)
        if (const std::string refusal = DeviceLibraryRefusal(file.bytes); !refusal.empty()) {
            // What it imports or how it would reach a logger means nothing for a DLL that is none.
            PrintField("library", refusal);
            return kExitLibraryUnusable;
        }
    PrintImports(imports, beside, wine);
    const LoggerLink link = GuessLoggerLink(imports.dlls, beside);
    PrintConnection(link, beside);
    PrintWine(loader, architecture);
    // Stops before the host and device lines.
    if (!PrintPrefix(prefix)) {
        PrintField("logger", "cannot be reached: wine cannot use this prefix");
        return kExitFailed;
    }
    PrintHost(exeFolder, architecture);
    const std::vector<DeviceNode> nodes = CandidateDeviceNodes();
    PrintDevices(nodes);
    // Only these two links have Linux-side steps to offer. The other two still return nullopt, so
    // the logger is asked even where the report expects failure.
    if (link == LoggerLink::UsbHid) PrintHidAdvice(nodes);
    if (link == LoggerLink::SerialPort) PrintSerialAdvice(prefix);
    return std::nullopt;
}

// Uses the steady clock, so a change of the system time does not distort the result; 2.34 seconds
// is shown as "2.3 s".
std::string SecondsSince(std::chrono::steady_clock::time_point start) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return seconds;
}

// One real question through the same loader the programs use, after the wait a command allows.
// Every time it gives is measured once its outcome is known: a call stuck in the DLL, or a library
// that took its time to fail, is part of it.
int AskTheLogger() {
    const auto start = std::chrono::steady_clock::now();
    std::fflush(stdout);  // the loader's and the bridge's lines on stderr come after what is printed
    CliLogger logger;
    const LibraryDevice::Readiness readiness = logger.WaitForLibrary();
    // Still starting after the wait means the limit has passed, so Claim is not tried.
    if (readiness == LibraryDevice::Readiness::Starting) {
        PrintField("logger", "the library did not start within " + std::to_string(LibraryStartLimit().count()) + " s");
        return kExitFailed;
    }
    if (readiness == LibraryDevice::Readiness::Failed) {
        PrintField("logger", "the library cannot be used: " + EnglishReason(logger.Problem()) + " (said after " +
                                 SecondsSince(start) + ")");
        return kExitLibraryUnusable;
    }
    const int claimed = logger.Claim();
    // Taken once, straight after Claim returns, so printing does not add to the time shown.
    const std::string taken = SecondsSince(start);
    if (claimed == kExitSuccess) PrintField("logger", "attached (the library answered after " + taken + ")");
    if (claimed == kExitNoLogger) PrintField("logger", "not attached (the library answered after " + taken + "): plug it in");
    if (claimed == kExitLibraryUnusable)
        PrintField("logger", "the library cannot be used: " + EnglishReason(logger.Problem()) + " (said after " + taken + ")");
    return claimed;
}

}  // namespace

// Runs from the cheapest finding to the dearest: the file's format, then the surroundings in wine,
// then a real call to the logger.
int RunDeviceCheck(const DeviceLibrary &library, const std::string &exeFolder) {
    PrintLibraryInForce(library, exeFolder);
    const LibraryFormat format = InspectLibraryFile(library.path);
    if (format == LibraryFormat::Unknown || format == LibraryFormat::Unreadable ||
        format == LibraryFormat::WindowsOther) {
        PrintField("logger", "cannot be reached through this file");
        return kExitFailed;
    }
    // A null architecture skips the wine checks and goes straight to the logger. The inner test
    // asks whether a status is present, not whether it is nonzero.
    if (const char *architecture = WineArchitecture(format))
        if (const std::optional<int> status = CheckUnderWine(library.path, architecture, exeFolder)) return *status;
    return AskTheLogger();
}
