// SPDX-License-Identifier: MIT
#include "library/TraceLine.h"

#include "core/StateFiles.h"
#include "core/StateStore.h"

// Turns a library call into one line of text and appends it to the trace log; the result's type
// picks the TraceResult overload.
std::string TraceResult(int32_t result) { return std::to_string(result); }
std::string TraceResult(uint16_t result) { return std::to_string(result); }

std::string TraceResult(char result) {
    // A '3' is shown in quotes and a byte of 200 as "char 200"; the unsigned cast keeps it from
    // printing as negative where char is signed.
    const bool printable = result >= ' ' && result <= '~';
    return printable ? std::string("'") + result + "'" : "char " + std::to_string(static_cast<unsigned char>(result));
}

std::string TraceLine(int64_t now, const char *operation, const std::string &arguments, const std::string &result,
                      bool refusedUnopened) {
    return std::to_string(now) + " " + operation + "(" + arguments + ") -> " + result +
           (refusedUnopened ? "  [NOT OPEN]" : "") + "\n";
}

void AppendTraceLine(const std::string &folder, const std::string &line) {
    AppendToFile(TraceLogPath(folder), line);
}
