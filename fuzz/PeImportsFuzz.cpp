// SPDX-License-Identifier: MIT
// Arbitrary bytes as a Windows DLL: the import and export readers must stay inside them and give
// only names that can be printed as they are, one line each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "device/PeImports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const PeImports imports = ReadPeImports(std::string_view(reinterpret_cast<const char *>(data), size));
    const auto printable = [](const std::string &name) {
        if (name.size() > 255) std::abort();
        for (const char c : name)
            if (c < 0x20 || c > 0x7E) std::abort();
    };
    for (const std::string &dll : imports.dlls) {
        if (dll.empty()) std::abort();
        printable(dll);
    }
    const PeExports exports = ReadPeExports(std::string_view(reinterpret_cast<const char *>(data), size));
    if (exports.functions.size() > 65536) std::abort();
    for (const PeExport &function : exports.functions) printable(function.name);
    return 0;
}
