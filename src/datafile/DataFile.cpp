// SPDX-License-Identifier: MIT
#include "datafile/DataFile.h"

#include <algorithm>

#include "files/AtomicFile.h"

// Puts the fixed file header in front of the converted segments in a single buffer, which both
// WriteDataFile forms hand to WriteFileAtomically, so header and data are written together.
std::vector<uint8_t> DataFileBytes(std::span<const uint8_t> converted) {
    std::vector<uint8_t> bytes(kDataFileHeader.size() + converted.size());
    // std::copy returns the position just after the header, where the segments go.
    const auto data = std::copy(kDataFileHeader.begin(), kDataFileHeader.end(), bytes.begin());
    std::copy(converted.begin(), converted.end(), data);
    return bytes;
}

bool WriteDataFile(const std::filesystem::path &path, std::span<const uint8_t> converted) {
    return WriteFileAtomically(path, DataFileBytes(converted));
}

bool WriteDataFile(const std::filesystem::path &path, std::span<const uint8_t> converted, std::error_code &error) {
    return WriteFileAtomically(path, DataFileBytes(converted), error);
}
