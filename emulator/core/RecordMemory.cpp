// SPDX-License-Identifier: MIT
#include "core/RecordMemory.h"

#include <algorithm>
#include <cstring>

// Presents two runs of bytes as one range: the first m_kept come from the file, the rest from
// m_added. With 32 kept bytes, a 16-byte read at 24 takes 8 from each. Replace drops the file, so
// later reads use m_added alone.
RecordMemory::RecordMemory(std::shared_ptr<const ReadableFile> file, std::size_t keptBytes)
    : m_file(std::move(file)), m_kept(keptBytes) {}

void RecordMemory::Read(std::size_t offset, std::span<uint8_t> into) const {
    if (offset < m_kept) {
        const std::size_t fromFile = std::min(into.size(), m_kept - offset);
        m_file->ReadAt(offset, into.data(), fromFile);
        into = into.subspan(fromFile);
        offset += fromFile;
    }
    // A read satisfied by the file ends here with an empty span.
    if (!into.empty()) std::memcpy(into.data(), m_added.data() + (offset - m_kept), into.size());
}

std::vector<uint8_t> RecordMemory::Bytes() const {
    std::vector<uint8_t> bytes(Size());
    Read(0, bytes);
    return bytes;
}

void RecordMemory::Append(std::span<const uint8_t> bytes) { m_added.insert(m_added.end(), bytes.begin(), bytes.end()); }

void RecordMemory::Replace(std::vector<uint8_t> bytes) {
    m_file.reset();
    m_kept = 0;
    m_added = std::move(bytes);
    m_replaced = true;
}
