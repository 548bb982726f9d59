// SPDX-License-Identifier: MIT
// Reading a whole file into memory: regular files only, never more than the caller allows.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

struct WholeFile {
    enum class Outcome {
        kRead,        // `bytes` holds the whole file
        kMissing,     // there is no such file
        kNotRegular,  // a folder, a FIFO, a device, ...: never opened for reading
        kTooLarge,    // more than the caller's limit
        kFailed,      // the system refused; `error` says why
    };
    Outcome outcome = Outcome::kFailed;
    std::string bytes;
    int error = 0;  // the errno of a kFailed
};

// A FIFO would block the read and a device may act on being opened, so anything but a regular
// file is refused before it is opened. A file that grows while it is read is read to its end, up
// to `maxBytes`.
WholeFile ReadWholeFile(const std::filesystem::path &path, std::size_t maxBytes);

// Why a read failed, in a few English words ("not a regular file"); empty for kRead.
std::string WholeFileProblem(const WholeFile &file);
