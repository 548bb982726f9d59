// SPDX-License-Identifier: MIT
#include "cli/DeviceLibraryRefusal.h"

#include <algorithm>

#include "device/LibraryStatus.h"
#include "device/LoggerAbi.h"
#include "device/PeImports.h"

namespace {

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
    for (const unsigned ordinal : logger_abi::kOrdinals) {
        const auto exported = std::find_if(exports.functions.begin(), exports.functions.end(),
                                           [ordinal](const PeExport &function) { return function.ordinal == ordinal; });
        if (exported != exports.functions.end() && IsOperation(exported->name, OperationName(ordinal))) {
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
