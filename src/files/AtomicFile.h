// SPDX-License-Identifier: MIT
// Replacing a file's content all at once, so a failed write never leaves a partial file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

// Writes `bytes` to a new file in the same folder, flushes it to disk and renames it over `path`.
// A symbolic link is followed and its target replaced; an existing file must be a regular file
// this process may open for writing, and keeps its mode (and owner and group where it may).
// On any failure, a file-size limit included, the new file is removed, `path` is left as it was,
// and the result is false.
bool WriteFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes);

// The same, saying why a write failed.
bool WriteFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes, std::error_code &error);
