// SPDX-License-Identifier: MIT
// The DLLs a Windows DLL names in its import tables, for telling the user what it needs under wine,
// and the ordinals it exports, for telling whether it is a device library at all.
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

struct PeExport {
    unsigned ordinal = 0;
    std::string name;  // empty for a function exported by ordinal only
};

struct PeExports {
    std::vector<PeExport> functions;  // each ordinal with a function behind it, in the table's order
    std::string problem;              // empty when the export table was read (or there is none)
};

// The functions a Windows DLL exports, by ordinal, with the name each is also exported under.
PeExports ReadPeExports(std::string_view image);
