// SPDX-License-Identifier: MIT
#include "cli/DeviceLibraryRefusal.h"

#include <algorithm>
#include <iterator>

#include "device/LoggerAbi.h"
#include "device/PeImports.h"

namespace {

// The operations' names, in the order of logger_abi::kOrdinals.
constexpr std::string_view kOperationNames[] = {
    "LoggerIsAttached", "LoggerOpen",        "LoggerClose",       "LoggerGetRecordSize", "LoggerReadRecords",
    "LoggerReadCurrent", "LoggerReadConfig", "LoggerWriteConfig", "LoggerStartErase",    "LoggerEraseStatus"};
static_assert(std::size(kOperationNames) == std::size(logger_abi::kOrdinals));

// A device library exports its operations by ordinal alone, or also under their own names (as
// stdcall decorates them: "_LoggerOpen@0"). An ordinal under another name (a system DLL's
// GetFileVersionInfoA at ordinal 1) is not the operation.
bool IsOperation(std::string_view exported, std::string_view operation) {
    if (exported.empty()) return true;
    if (exported.starts_with('_')) exported.remove_prefix(1);
    if (const std::size_t at = exported.find('@'); at != std::string_view::npos) exported = exported.substr(0, at);
    return exported == operation;
}

}  // namespace

std::string DeviceLibraryRefusal(std::string_view image) {
    const PeExports exports = ReadPeExports(image);
    if (!exports.problem.empty()) return "not a device library: its export table cannot be read (" + exports.problem + ")";
    std::string missing;
    std::size_t found = 0;
    for (std::size_t k = 0; k < std::size(logger_abi::kOrdinals); ++k) {
        const unsigned ordinal = logger_abi::kOrdinals[k];
        const auto exported = std::find_if(exports.functions.begin(), exports.functions.end(),
                                           [ordinal](const PeExport &function) { return function.ordinal == ordinal; });
        if (exported != exports.functions.end() && IsOperation(exported->name, kOperationNames[k])) {
            ++found;
            continue;
        }
        missing += (missing.empty() ? "" : ", ") + std::to_string(ordinal);
    }
    if (found == 0)
        return "not a device library: it exports none of the logger's ten operations by ordinal (1, 2, 3, 6, 7, 8, "
               "9, 10, 12, 13)";
    if (!missing.empty()) return "not a device library: it lacks the logger's operations " + missing;
    return {};
}
