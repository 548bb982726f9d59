// SPDX-License-Identifier: MIT
#include "device/DllOperations.h"

#include <algorithm>

#include "device/LibraryStatus.h"
#include "device/LoggerAbi.h"
#include "device/PeImports.h"

namespace {

// Undoes the stdcall decoration before comparing: "_LoggerClose@0" loses its underscore, then
// everything from the "@", and leaves "LoggerClose".
bool IsOperation(std::string_view exported, std::string_view operation) {
    // An export by ordinal alone has no name to contradict it, so the matching ordinal is enough.
    if (exported.empty()) return true;
    if (exported.starts_with('_')) exported.remove_prefix(1);
    if (const std::size_t at = exported.find('@'); at != std::string_view::npos) exported = exported.substr(0, at);
    return exported == operation;
}

}  // namespace

DllOperations ReadDllOperations(std::string_view image) {
    const PeExports exports = ReadPeExports(image);
    DllOperations operations;
    // Here `found` stays false and `missing` empty, so `problem` must be looked at before either
    // of them.
    if (!exports.problem.empty()) {
        operations.problem = exports.problem;
        return operations;
    }
    for (const unsigned ordinal : logger_abi::kOrdinals) {
        const auto exported = std::find_if(exports.functions.begin(), exports.functions.end(),
                                           [ordinal](const PeExport &function) { return function.ordinal == ordinal; });
        // An ordinal exported under a foreign name is listed as missing, just like an absent one.
        if (exported != exports.functions.end() && IsOperation(exported->name, OperationName(ordinal)))
            operations.found = true;
        else
            operations.missing.push_back(ordinal);
    }
    return operations;
}
