// SPDX-License-Identifier: MIT
// The data file handed to the chart program: a 6-byte file header, then the converted segments.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

// Signature 0x53 0x44 0x01 0x05 ("SD", 1, 5), then the marker "AA".
constexpr std::array<uint8_t, 6> kDataFileHeader = {0x53, 0x44, 0x01, 0x05, 0x41, 0x41};

// The whole content of a data file holding `converted`.
std::vector<uint8_t> DataFileBytes(std::span<const uint8_t> converted);

// Writes the data file at `path`. False when it could not be written completely; then no partial
// file is left under `path` and a file that was there before is kept as it was.
bool WriteDataFile(const std::filesystem::path &path, std::span<const uint8_t> converted);
// The same; on failure `error` says why.
bool WriteDataFile(const std::filesystem::path &path, std::span<const uint8_t> converted, std::error_code &error);
