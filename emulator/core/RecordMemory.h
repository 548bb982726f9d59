// SPDX-License-Identifier: MIT
// The logger's memory as one session sees it: the bytes kept from records.bin, read only where an
// operation asks, and the bytes the session added after them or put in their place. A call so
// costs what it touches, not what the memory holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/StateFiles.h"

class RecordMemory {
public:
    RecordMemory() = default;
    // The memory as stored: the first `keptBytes` bytes of `file`.
    RecordMemory(std::shared_ptr<const ReadableFile> file, std::size_t keptBytes);

    std::size_t Size() const { return m_kept + m_added.size(); }
    // Copies `into.size()` bytes from `offset`; the range lies within Size().
    void Read(std::size_t offset, std::span<uint8_t> into) const;
    std::vector<uint8_t> Bytes() const;

    void Append(std::span<const uint8_t> bytes);
    void Replace(std::vector<uint8_t> bytes);

    // What saving needs: whether the stored bytes were replaced, else how many of them stay and
    // what follows them.
    bool Replaced() const { return m_replaced; }
    std::size_t KeptBytes() const { return m_kept; }
    std::span<const uint8_t> AddedBytes() const { return m_added; }

private:
    std::shared_ptr<const ReadableFile> m_file;
    std::size_t m_kept = 0;
    std::vector<uint8_t> m_added;
    bool m_replaced = false;
};
