#include "DeviceLibraryPath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "LoggerAbi.h"

std::string DeviceLibraryPath(const std::string &exeFolder) {
    const char *chosen = std::getenv("QM471_DEVICE_LIBRARY");
    if (chosen && *chosen) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(chosen, error);
        return error ? std::string() : absolute.string();
    }
    return exeFolder.empty() ? std::string() : exeFolder + logger_abi::kLibraryFileName;
}
