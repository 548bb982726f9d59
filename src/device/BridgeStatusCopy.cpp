// SPDX-License-Identifier: MIT
#include "device/BridgeStatusCopy.h"

#include <algorithm>
#include <cstring>

namespace {

// N is deduced from the destination array, so each field gets its own limit: at most N - 1 bytes
// are copied, which leaves room for the zero. Bytes behind that zero keep whatever the record held
// before.
template <std::size_t N>
void CopyText(const std::string &text, char (&field)[N]) {
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// The search for the zero ends at N, so a field filled to its last byte yields N characters
// instead of a read past the array.
template <std::size_t N>
std::string TextOf(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace

void ToBridgeStatus(const LibraryStatus &status, logger_abi::BridgeStatus &record) {
    record.problem = static_cast<int32_t>(status.problem);
    record.unused = 0;
    record.number = status.number;
    CopyText(status.file, record.file);
    CopyText(status.detail, record.detail);
    CopyText(status.operation, record.operation);
    CopyText(status.log, record.log);
}

LibraryStatus FromBridgeStatus(const logger_abi::BridgeStatus &record, const std::string &bridgePath) {
    // Checked before the cast, so that only numbers from 0 to kLastLibraryProblem become a
    // LibraryProblem.
    if (record.problem < 0 || record.problem > kLastLibraryProblem)
        return {LibraryProblem::kBridgeUnusable, bridgePath,
                "it reports a problem this program does not know (number " + std::to_string(record.problem) + ")"};
    LibraryStatus status(static_cast<LibraryProblem>(record.problem), TextOf(record.file), TextOf(record.detail),
                         record.number, TextOf(record.log));
    status.operation = TextOf(record.operation);
    return status;
}
