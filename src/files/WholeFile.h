// SPDX-License-Identifier: MIT
// Reading a whole file into memory: regular files only, never more than the caller allows.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

struct WholeFile {
    enum class Outcome {
        kRead,        // `bytes` holds the whole file (or, from ReadFileStart, its start)
        kMissing,     // there is no such file
        kNotRegular,  // a folder, a FIFO, a device, ...: never opened for reading
        kTooLarge,    // more than the caller's limit
        kWrongStart,  // does not begin with the caller's signature; nothing after it was read
        kFailed,      // the system refused, or memory ran out; `error` says why
    };
    Outcome outcome = Outcome::kFailed;
    std::string bytes;
    int error = 0;  // the errno of a kFailed
};

// A FIFO would block the read and a device may act on being opened, so anything but a regular
// file is refused before it is opened. With a `signature`, a file that is not empty must begin
// with it, and its first bytes are checked before the size or the rest: a large file of another
// kind is never read. A file that grows while it is read is read to its end, up to `maxBytes`.
WholeFile ReadWholeFile(const std::filesystem::path &path, std::size_t maxBytes, std::string_view signature = {});

// The first `count` bytes of a regular file, or the whole file when it is shorter.
WholeFile ReadFileStart(const std::filesystem::path &path, std::size_t count);

// Why a read failed, in a few English words ("not a regular file"); empty for kRead.
std::string WholeFileProblem(const WholeFile &file);
