// SPDX-License-Identifier: MIT
#include "cli/DeviceLibraryRefusal.h"

// Tests the export table in a fixed order, unreadable, then none of the operations found, then
// some missing, and words the first case that applies; with ordinals 3 and 12 missing, the text
// ends in "operations 3, 12".
std::string DeviceLibraryRefusal(std::string_view image) {
    const DllOperations operations = ReadDllOperations(image);
    if (!operations.problem.empty())
        return "not a device library: its export table cannot be read (" + operations.problem + ")";
    if (!operations.found)
        return "not a device library: it exports none of the logger's ten operations by ordinal (1, 2, 3, 6, 7, 8, "
               "9, 10, 12, 13)";
    if (operations.missing.empty()) return {};
    std::string missing;
    for (const unsigned ordinal : operations.missing) missing += (missing.empty() ? "" : ", ") + std::to_string(ordinal);
    return "not a device library: it lacks the logger's operations " + missing;
}
