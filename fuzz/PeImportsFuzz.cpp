// SPDX-License-Identifier: MIT
// Arbitrary bytes as a Windows DLL: the import reader must stay inside them and give only names
// that can be printed as they are, one line each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "device/PeImports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const PeImports imports = ReadPeImports(std::string_view(reinterpret_cast<const char *>(data), size));
    for (const std::string &dll : imports.dlls) {
        if (dll.empty() || dll.size() > 255) std::abort();
        for (const char c : dll)
            if (c < 0x20 || c > 0x7E) std::abort();
    }
    return 0;
}
