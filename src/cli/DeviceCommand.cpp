// SPDX-License-Identifier: MIT
// `qm471-cli device`: which device library every program loads, chosen once for all of them.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/DeviceLibraryRefusal.h"
#include "cli/DeviceReport.h"
#include "cli/ExitCode.h"
#include "device/LibraryFormat.h"
#include "files/WholeFile.h"
#include "platform/ExeFolder.h"
#include "platform/PathBytes.h"

namespace {

// Implements the `device` subcommands, which show, store, forget or try out the choice of device
// library. Each callback goes through InExeFolder, so an action gets a folder that was found, or
// does not run at all. Use stores a path once its tests have passed and Reset removes the stored
// one. Show, Check and Reset ask ChooseDeviceLibrary afresh and hand its answer to the report
// functions, so no choice is held in memory between steps.
int Use(const std::string &exeFolder, const std::string &given) {
    std::error_code error;
    // The stored path is read by programs started from other folders, where a relative one would
    // point elsewhere. Given "RH_Temp.dll" in /opt/logger, this stores "/opt/logger/RH_Temp.dll".
    // Symbolic links are not resolved and the file need not exist yet, hence the stat that
    // follows.
    const std::string path = std::filesystem::absolute(given, error).string();
    if (error) return Fail(kExitFailed, "cannot make " + given + " a full path: " + error.message());
    struct stat info {};
    // stat follows symbolic links, so a link to a library passes the regular-file test below,
    // while a folder or a device node does not.
    if (::stat(path.c_str(), &info) != 0)
        return Fail(kExitFailed, errno == ENOENT ? path + " does not exist" : path + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return Fail(kExitFailed, path + " is not a file");
    const LibraryFormat format = InspectLibraryFile(path);
    if (format == LibraryFormat::Unreadable)
        return Fail(kExitFailed, "cannot read " + path + ": " + std::strerror(errno));
    if (format == LibraryFormat::Unknown)
        return Fail(kExitFailed, path + " is neither a Linux library nor a Windows DLL");
    // Unreadable and Unknown have returned by now, so whatever is not Elf here is a Windows DLL,
    // the one for another processor included. A Linux library skips this test of exported
    // ordinals.
    if (format != LibraryFormat::Elf) {
        const WholeFile file = ReadWholeFile(path, kLargestDll);
        if (file.outcome != WholeFile::Outcome::kRead)
            return Fail(kExitFailed, "cannot read " + path + ": " + WholeFileProblem(file));
        // The refusal is worded to follow "is", as in "PATH is not a device library: it lacks the
        // logger's operations 12, 13". Returning here, before StoreChoice, is what leaves the
        // earlier choice in place.
        if (const std::string refusal = DeviceLibraryRefusal(file.bytes); !refusal.empty())
            return Fail(kExitFailed, path + " is " + refusal + "; the choice is left as it was");
    }
    const std::string file = StoredChoiceFile(exeFolder);
    std::error_code written;
    if (!StoreChoice(file, path, written)) return Fail(kExitFailed, "cannot write " + file + ": " + written.message());
    std::printf("the programs now load %s (%s)\nthe choice is kept in %s\n", path.c_str(), LibraryFormatName(format),
                file.c_str());
    if (format != LibraryFormat::Elf) std::puts("next: qm471-cli device check tells whether it can work on this PC");
    // A variable set to an empty string counts as not set. The note goes to stderr and leaves the
    // status at success, because the choice was stored even though it has no effect in this
    // environment.
    if (const char *variable = std::getenv("QM471_DEVICE_LIBRARY"); variable && *variable)
        std::fputs("note: QM471_DEVICE_LIBRARY is set here and comes before the stored choice\n", stderr);
    return kExitSuccess;
}

int Reset(const std::string &exeFolder) {
    const std::string file = StoredChoiceFile(exeFolder);
    // The result is an errno value, 0 when the file was removed. ENOENT is not a failure: a second
    // reset in a row ends with success too.
    const int error = ForgetChoice(file);
    if (error == ENOENT) {
        std::puts("there is no stored choice to forget");
    } else if (error != 0) {
        return Fail(kExitFailed, "cannot remove " + file + ": " + std::strerror(error));
    } else {
        std::printf("forgot the stored choice (%s)\n", file.c_str());
    }
    // Forgetting the stored choice does not settle what loads next, since the variable or the
    // library beside the program may now apply, so the outcome is printed in both successful
    // cases.
    PrintLibraryInForce(ChooseDeviceLibrary(exeFolder), exeFolder);
    return kExitSuccess;
}

int Show(const std::string &exeFolder) {
    PrintLibraryInForce(ChooseDeviceLibrary(exeFolder), exeFolder);
    return kExitSuccess;
}

int Check(const std::string &exeFolder) { return RunDeviceCheck(ChooseDeviceLibrary(exeFolder), exeFolder); }

// Runs `action` on the program's own folder, beside which the choice may be kept.
int InExeFolder(const std::function<int(const std::string &)> &action) {
    const std::string exeFolder = PathToBytes(ExeFolder());
    if (exeFolder.empty()) return Fail(kExitFailed, "cannot find the program's own folder");
    return action(exeFolder);
}

}  // namespace

void DefineDeviceCommand(CLI::App &program, CommandRun &chosen) {
    CLI::App *device = program.add_subcommand("device", "the device library every program loads");
    device->footer(R"(Which device library every program loads (the windows, qm471-cli, the menu entries): the one
QM471_DEVICE_LIBRARY names when it is set, else the one stored by device use, else the emulated
logger's libRH_Temp.so beside the program.)");

    CLI::App *show = device->add_subcommand("show", "the device library the programs load, and why");
    show->footer("The library in force, why, and what kind of file it is.");
    RunWhenChosen(show, chosen, CommandRun([] { return InExeFolder(Show); }));

    CLI::App *use = device->add_subcommand("use", "make every program load this library (a maker's RH_Temp.dll)");
    use->footer(R"(Stores PATH, made a full path, as the choice of every program: a Linux library, or a Windows
DLL, which runs under wine. Kept in ~/.config/qm471/device-library (beside the program when the
program's folder can be written).)");
    // CLI11 fills this string while parsing, after this function has returned, so a local variable
    // would be gone by then. The callback's copy of the shared pointer keeps the string alive
    // until Use reads it.
    const auto path = std::make_shared<std::string>();
    use->add_option("PATH", *path)->required();
    RunWhenChosen(use, chosen, CommandRun([path] {
                      // Use takes two arguments and InExeFolder passes one, so this inner lambda
                      // supplies the parsed path as the second.
                      return InExeFolder([path](const std::string &exeFolder) { return Use(exeFolder, *path); });
                  }));

    CLI::App *reset = device->add_subcommand("reset", "forget that choice");
    RunWhenChosen(reset, chosen, CommandRun([] { return InExeFolder(Reset); }));

    CLI::App *check = device->add_subcommand("check", "what will happen with that library on this PC");
    check->footer(R"(For a Windows DLL: the DLLs it imports and whether wine has them, how it reaches the logger
(USB HID, a serial port, WinUSB, a kernel driver) and what that needs on Linux, wine and its
prefix, the device nodes and whether you may use them. Then it asks the library whether a logger
is attached (a DLL's first start under wine takes seconds).

Exit status: 0 a logger is attached; 3 none is; 1 the library cannot be used.)");
    RunWhenChosen(check, chosen, CommandRun([] { return InExeFolder(Check); }));
}
