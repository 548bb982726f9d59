// SPDX-License-Identifier: MIT
// The DLLs a Windows DLL names in its import tables, for telling the user what it needs under wine.
// The file comes from outside: every offset and size in it is checked against the bytes there are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct PeImports {
    // The imported DLLs' names as written in the file, in its order: the import directory, then
    // the delay-load one. Only those read before a problem, when there is one.
    std::vector<std::string> dlls;
    // Empty when both tables were read to their end (or are absent); else what is wrong with them.
    std::string problem;
};

PeImports ReadPeImports(std::string_view image);
