// SPDX-License-Identifier: MIT
// `qm471-cli device`: which device library every program loads, chosen once for all of them.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/DeviceReport.h"
#include "cli/ExitCode.h"
#include "device/LibraryFormat.h"
#include "platform/ExeFolder.h"
#include "platform/PathBytes.h"

namespace {

int Use(const std::string &exeFolder, const std::string &given) {
    std::error_code error;
    const std::string path = std::filesystem::absolute(given, error).string();
    if (error) return Fail(kExitFailed, "cannot make " + given + " a full path: " + error.message());
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return Fail(kExitFailed, errno == ENOENT ? path + " does not exist" : path + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return Fail(kExitFailed, path + " is not a file");
    const LibraryFormat format = InspectLibraryFile(path);
    if (format == LibraryFormat::Unreadable)
        return Fail(kExitFailed, "cannot read " + path + ": " + std::strerror(errno));
    if (format == LibraryFormat::Unknown)
        return Fail(kExitFailed, path + " is neither a Linux library nor a Windows DLL");
    const std::string file = StoredChoiceFile(exeFolder);
    if (!StoreChoice(file, path)) return Fail(kExitFailed, "cannot write " + file);
    std::printf("the programs now load %s (%s)\nthe choice is kept in %s\n", path.c_str(), LibraryFormatName(format),
                file.c_str());
    if (format != LibraryFormat::Elf) std::puts("next: qm471-cli device check tells whether it can work on this PC");
    if (const char *variable = std::getenv("QM471_DEVICE_LIBRARY"); variable && *variable)
        std::fputs("note: QM471_DEVICE_LIBRARY is set here and comes before the stored choice\n", stderr);
    return kExitSuccess;
}

int Reset(const std::string &exeFolder) {
    const std::string file = StoredChoiceFile(exeFolder);
    const int error = ForgetChoice(file);
    if (error == ENOENT) {
        std::puts("there is no stored choice to forget");
    } else if (error != 0) {
        return Fail(kExitFailed, "cannot remove " + file + ": " + std::strerror(error));
    } else {
        std::printf("forgot the stored choice (%s)\n", file.c_str());
    }
    PrintLibraryInForce(ChooseDeviceLibrary(exeFolder), exeFolder);
    return kExitSuccess;
}

}  // namespace

int RunDevice(const ParsedCommand &command) {
    const std::string &action = command.words.front();
    const bool takesPath = action == "use";
    if (action != "show" && action != "use" && action != "reset" && action != "check")
        return UsageFailure("device", "device takes show, use, reset or check, not " + action);
    if (takesPath && command.words.size() < 2) return UsageFailure("device", "device use needs the library's path");
    if (!takesPath && command.words.size() > 1)
        return UsageFailure("device", "unexpected argument " + command.words[1]);

    const std::string exeFolder = PathToBytes(ExeFolder());
    if (exeFolder.empty()) return Fail(kExitFailed, "cannot find the program's own folder");
    if (action == "use") return Use(exeFolder, command.words[1]);
    if (action == "reset") return Reset(exeFolder);
    if (action == "check") return RunDeviceCheck(ChooseDeviceLibrary(exeFolder), exeFolder);
    PrintLibraryInForce(ChooseDeviceLibrary(exeFolder), exeFolder);
    return kExitSuccess;
}
