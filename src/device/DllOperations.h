// SPDX-License-Identifier: MIT
// Which of the logger's ten operations a Windows DLL exports: they are found by ordinal, so a DLL
// that exports none of them (a system DLL chosen by mistake) or only some cannot be the logger's
// library, however well it loads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Larger than any device library; a bigger file is not read whole.
constexpr std::size_t kLargestDll = 256 << 20;

struct DllOperations {
    std::string problem;            // the export table cannot be read: why (then nothing is known)
    std::vector<unsigned> missing;  // the ordinals of the ten it lacks, in the order of logger_abi::kOrdinals
    bool found = false;             // it exports at least one of the ten
};

// From `image`, a Windows DLL's bytes. A device library exports its operations by ordinal alone,
// or also under their own names (as stdcall decorates them: "_LoggerOpen@0"); an ordinal under
// another name (a system DLL's GetFileVersionInfoA at ordinal 1) is not the operation.
DllOperations ReadDllOperations(std::string_view image);
