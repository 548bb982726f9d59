// SPDX-License-Identifier: MIT
// Replacing a file's content all at once, so a failed write never leaves a partial file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "files/WriteRefusal.h"
#include "files/WriteTarget.h"

// Writes `bytes` to a new file in the same folder, flushes it to disk and puts it in place of
// `path` in one step. The new file has no name until then (O_TMPFILE) where the file system allows,
// so a process killed meanwhile leaves nothing behind; where it does not, temporaries that a killed
// process of this user left are removed by the next write into the folder.
// Symbolic links are followed as WriteTarget.h says; an existing file must be a regular file this
// process may open for writing, and keeps its mode (and owner and group where it may). A write
// that would replace one of `inputs` (the files the program reads, or has just written) is
// refused (WriteRefusal::kOntoInput) before anything is touched.
// On any failure, a full disk and a file-size limit included, `path` is left as it was and no
// temporary file stays; the result is false and `error` says why.
bool WriteFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes, std::error_code &error,
                         const std::vector<std::filesystem::path> &inputs = {});

// The same, for callers that only need to know whether it worked.
bool WriteFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes);

// The same file written in parts, for content too large to hold at once: Open makes the checks
// above and the new file, Write adds to it, Commit flushes it and puts it in place. Until Commit
// succeeds `path` is as it was; a writer dropped or failed before leaves no file behind.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;
    ~AtomicFileWriter();

    bool Open(const std::filesystem::path &path, std::error_code &error,
              const std::vector<std::filesystem::path> &inputs = {});
    bool Write(std::span<const uint8_t> bytes, std::error_code &error);
    bool Commit(std::error_code &error);

private:
    void Abandon();
    bool Fail(std::error_code code, std::error_code &error);

    std::optional<WriteTarget> m_target;
    Descriptor m_file;
    bool m_unnamed = false;   // an O_TMPFILE file, which vanishes with its descriptor
    std::string m_temporary;  // otherwise the name it was created under
};
