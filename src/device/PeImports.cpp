// SPDX-License-Identifier: MIT
#include "device/PeImports.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// Offsets and sizes of the PE layout that the import tables are found through.
constexpr uint64_t kPeOffsetField = 0x3C;
constexpr uint64_t kCoffHeaderSize = 20;
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint16_t kPe32 = 0x10B;
constexpr uint16_t kPe32Plus = 0x20B;
// The directory constants are positions in the optional header's array of data directories.
constexpr unsigned kExportDirectory = 0;
constexpr unsigned kImportDirectory = 1;
constexpr uint64_t kExportDirectorySize = 40;
// Far more functions than any DLL exports: a larger count is a damaged table.
constexpr uint64_t kMostExports = 65536;
constexpr unsigned kDelayImportDirectory = 13;
constexpr uint64_t kImportEntrySize = 20;
constexpr uint64_t kDelayImportEntrySize = 32;
constexpr std::size_t kLongestName = 255;

// Little-endian fields read only where the bytes are there; 64-bit offsets so no sum wraps.
class Bytes {
public:
    explicit Bytes(std::string_view bytes) : m_bytes(bytes) {}
    // Subtracts instead of adding, so that no offset from the file can wrap the sum: with 100
    // bytes, offset 90 and size 20 compare 20 with 10 and fail.
    bool Has(uint64_t offset, uint64_t size) const {
        return offset <= m_bytes.size() && size <= m_bytes.size() - offset;
    }
    // Checks nothing itself: the caller must have established the range with Has. The cast through
    // uint8_t keeps a byte above 0x7F from being sign-extended over the higher bytes. The bytes 0B
    // 02 read as 0x20B.
    uint64_t Read(uint64_t offset, unsigned width) const {
        uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i)
            value |= static_cast<uint64_t>(static_cast<uint8_t>(m_bytes[offset + i])) << (8 * i);
        return value;
    }
    // The offset must lie within the bytes, or substr throws; a size that is too large is cut to
    // what is there.
    std::string_view View(uint64_t offset, uint64_t size) const { return m_bytes.substr(offset, size); }

private:
    std::string_view m_bytes;
};

// `address` counts from the image base, as the directories and tables do, while `fileOffset` is a
// position in the file.
struct Section {
    uint64_t address, size, fileOffset, fileSize;
};

// Turns the addresses inside a DLL into views of the file's bytes. ReadHeaders has to succeed
// first: until then there are no sections and no directories to look in. It only views the bytes,
// so they must outlive it and every view it hands out.
class Image {
public:
    explicit Image(std::string_view bytes) : m_bytes(bytes) {}

    // Reads the headers; empty when they hold, else the problem.
    std::string ReadHeaders() {
        if (!m_bytes.Has(0, kPeOffsetField + 4) || m_bytes.View(0, 2) != "MZ") return "not a Windows DLL";
        const uint64_t pe = m_bytes.Read(kPeOffsetField, 4);
        // The length is given because the signature holds zero bytes, at which a plain literal
        // would end.
        if (!m_bytes.Has(pe, 4 + kCoffHeaderSize) || m_bytes.View(pe, 4) != std::string_view("PE\0\0", 4))
            return "not a Windows DLL";
        const uint64_t coff = pe + 4;
        const uint64_t sectionCount = m_bytes.Read(coff + 2, 2);
        const uint64_t optionalSize = m_bytes.Read(coff + 16, 2);
        const uint64_t optional = coff + kCoffHeaderSize;
        if (!m_bytes.Has(optional, optionalSize) || optionalSize < 2) return "the headers run past the end of the file";
        const uint64_t magic = m_bytes.Read(optional, 2);
        if (magic != kPe32 && magic != kPe32Plus) return "the optional header is of an unknown kind";
        const bool plus = magic == kPe32Plus;
        // The directory count and the directories follow the fields both kinds have, at these offsets.
        const uint64_t countField = plus ? 108 : 92;
        // This check also covers the image base read below, which ends at offset 32 in both kinds.
        if (optionalSize < countField + 4) return "the optional header is too short";
        m_imageBase = plus ? m_bytes.Read(optional + 24, 8) : m_bytes.Read(optional + 28, 4);
        m_directories = optional + countField + 4;
        // The count in the file is capped by the room the optional header has for 8-byte entries:
        // a PE32+ header of 240 bytes holds (240 - 108 - 4) / 8 = 16, whatever the count says.
        // Directory can then read any index below it unchecked.
        m_directoryCount = std::min(m_bytes.Read(optional + countField, 4), (optionalSize - countField - 4) / 8);
        // The section table follows the optional header at its stated size, not after the last
        // directory counted.
        const uint64_t sections = optional + optionalSize;
        if (!m_bytes.Has(sections, sectionCount * kSectionHeaderSize))
            return "the section table runs past the end of the file";
        for (uint64_t i = 0; i < sectionCount; ++i) {
            const uint64_t at = sections + i * kSectionHeaderSize;
            // The file stores these fields in another order than Section does, hence the offsets
            // 12, 8, 20, 16.
            m_sections.push_back({m_bytes.Read(at + 12, 4), m_bytes.Read(at + 8, 4), m_bytes.Read(at + 20, 4),
                                  m_bytes.Read(at + 16, 4)});
        }
        return {};
    }

    // The directory's address, or 0 when the image has none.
    uint64_t Directory(unsigned index) const {
        // An index past the count is treated like an entry of zero: the directory is absent.
        return index < m_directoryCount ? m_bytes.Read(m_directories + index * 8ull, 4) : 0;
    }
    uint64_t ImageBase() const { return m_imageBase; }

    // The bytes from an address to the end of what the file holds of its section.
    std::optional<std::string_view> At(uint64_t address) const {
        for (const Section &section : m_sections) {
            // A section's size in memory may be 0 in old linkers' output: its file size counts then.
            const uint64_t size = section.size != 0 ? std::min(section.size, section.fileSize) : section.fileSize;
            // The lower bound is tested first, as the unsigned subtraction would wrap for an
            // address before the section.
            if (address < section.address || address - section.address >= size) continue;
            // For a section at address 0x1000 stored at 0x400, address 0x1010 gives offset 0x410.
            const uint64_t offset = section.fileOffset + (address - section.address);
            const uint64_t end = section.fileOffset + size;
            if (!m_bytes.Has(offset, 1)) return std::nullopt;
            // In a file cut short, the view ends at the last byte there is instead of failing.
            // Callers therefore check the length of the view before reading a table from it.
            return m_bytes.View(offset, m_bytes.Has(offset, end - offset) ? end - offset : UINT64_MAX);
        }
        return std::nullopt;
    }

private:
    Bytes m_bytes;
    uint64_t m_imageBase = 0;
    uint64_t m_directories = 0;
    uint64_t m_directoryCount = 0;
    std::vector<Section> m_sections;
};

// As with Bytes::Read, the caller has to know that the field lies inside `bytes`.
uint64_t ReadLe(std::string_view bytes, uint64_t offset, unsigned width) { return Bytes(bytes).Read(offset, width); }

// A DLL name: printable ASCII ending with a zero byte inside its section.
std::string ReadName(const Image &image, uint64_t address, std::string &problem) {
    const std::optional<std::string_view> bytes = image.At(address);
    if (!bytes) {
        problem = "a DLL name lies outside the file's sections";
        return {};
    }
    // Looks at 256 characters at most, so a name of 255 and its zero still pass. When no zero is
    // found, a view longer than 255 bytes means the name is too long; a shorter one means the
    // section ended first.
    const std::size_t end = bytes->substr(0, kLongestName + 1).find('\0');
    if (end == std::string_view::npos) {
        problem = bytes->size() > kLongestName ? "a DLL name is too long" : "a DLL name has no terminating zero";
        return {};
    }
    const std::string_view name = bytes->substr(0, end);
    // Where char is signed, bytes from 0x80 up are negative and fail the lower bound; where it is
    // unsigned, they fail the upper one.
    if (name.empty() || std::any_of(name.begin(), name.end(), [](char c) { return c < 0x20 || c > 0x7E; })) {
        problem = "a DLL name is empty or not plain text";
        return {};
    }
    return std::string(name);
}

// Walks one table of fixed-size entries up to its all-zero entry, taking each entry's name.
template <typename NameOf>
void ReadTable(const Image &image, uint64_t address, uint64_t entrySize, const char *what, NameOf nameOf,
               PeImports &imports) {
    // An absent table is no problem: it just adds no names.
    if (address == 0) return;
    const std::optional<std::string_view> table = image.At(address);
    if (!table) {
        imports.problem = std::string("the ") + what + " lies outside the file's sections";
        return;
    }
    for (uint64_t at = 0;; at += entrySize) {
        // This also ends the loop: without an all-zero entry, `at` reaches the end of the
        // section's bytes and the table is reported.
        if (!Bytes(*table).Has(at, entrySize)) {
            imports.problem = std::string("the ") + what + " has no terminating entry";
            return;
        }
        const std::string_view entry = table->substr(at, entrySize);
        if (entry.find_first_not_of('\0') == std::string_view::npos) return;
        std::string name = ReadName(image, nameOf(entry), imports.problem);
        // `problem` must be empty when ReadTable is called, or an earlier problem would be taken
        // for this name's. Names read before a bad one stay in `dlls`.
        if (!imports.problem.empty()) return;
        imports.dlls.push_back(std::move(name));
    }
}

}  // namespace

PeImports ReadPeImports(std::string_view bytes) {
    PeImports imports;
    Image image(bytes);
    imports.problem = image.ReadHeaders();
    if (!imports.problem.empty()) return imports;
    ReadTable(
        image, image.Directory(kImportDirectory), kImportEntrySize, "import directory",
        [](std::string_view entry) { return ReadLe(entry, 12, 4); }, imports);
    // A problem in the first table ends the read, so the second starts with `problem` empty, as
    // ReadTable needs.
    if (!imports.problem.empty()) return imports;
    // Delay-load entries of old linkers hold addresses with the image base added (attribute bit 0 clear).
    const uint64_t base = image.ImageBase();
    ReadTable(
        image, image.Directory(kDelayImportDirectory), kDelayImportEntrySize, "delay-load import directory",
        [base](std::string_view entry) {
            const uint64_t name = ReadLe(entry, 4, 4);
            // With base 0x10000000, a name at 0x10002040 becomes 0x2040. A value below the base is
            // kept as it is, since subtracting would wrap.
            return (ReadLe(entry, 0, 4) & 1) != 0 || name < base ? name : name - base;
        },
        imports);
    return imports;
}

// Three tables work together: the address table has one entry per ordinal, the name table lists
// addresses of names, and the index table says which address entry each name belongs to. Names are
// gathered by index first, then paired with the functions, so a problem with any name leaves
// `functions` empty.
PeExports ReadPeExports(std::string_view bytes) {
    PeExports exports;
    Image image(bytes);
    exports.problem = image.ReadHeaders();
    if (!exports.problem.empty()) return exports;
    const uint64_t address = image.Directory(kExportDirectory);
    if (address == 0) return exports;
    const std::optional<std::string_view> directory = image.At(address);
    if (!directory || !Bytes(*directory).Has(0, kExportDirectorySize)) {
        exports.problem = "the export directory lies outside the file's sections";
        return exports;
    }
    const uint64_t base = ReadLe(*directory, 16, 4);
    const uint64_t count = ReadLe(*directory, 20, 4);
    // The limit bounds the allocation and the loops below, whose sizes come from the file.
    if (count > kMostExports) {
        exports.problem = "the export directory names too many functions";
        return exports;
    }
    // Returns before the tables are looked up, as without functions their addresses need not lead
    // anywhere.
    if (count == 0) return exports;
    const std::optional<std::string_view> functions = image.At(ReadLe(*directory, 28, 4));
    if (!functions || !Bytes(*functions).Has(0, count * 4)) {
        exports.problem = "the export address table lies outside the file's sections";
        return exports;
    }
    std::vector<std::string> names(count);
    // Too many names are cut to the limit, not refused as too many functions are.
    const uint64_t nameCount = std::min(ReadLe(*directory, 24, 4), kMostExports);
    const std::optional<std::string_view> nameTable = image.At(ReadLe(*directory, 32, 4));
    const std::optional<std::string_view> nameIndexes = image.At(ReadLe(*directory, 36, 4));
    // The two tables run in parallel, 4 bytes per name address and 2 per index, so both must hold
    // nameCount entries.
    if (nameCount > 0 && (!nameTable || !nameIndexes || !Bytes(*nameTable).Has(0, nameCount * 4) ||
                          !Bytes(*nameIndexes).Has(0, nameCount * 2))) {
        exports.problem = "the export name table lies outside the file's sections";
        return exports;
    }
    for (uint64_t i = 0; i < nameCount; ++i) {
        // The index counts from 0 in the address table and is no ordinal: with base 5, index 2 is
        // ordinal 7.
        const uint64_t index = ReadLe(*nameIndexes, i * 2, 2);
        // A name that points past the address table is passed over without a problem.
        if (index >= count) continue;
        // When several names share one index, the last one read stays.
        names[index] = ReadName(image, ReadLe(*nameTable, i * 4, 4), exports.problem);
        if (!exports.problem.empty()) return exports;
    }
    // An address of 0 is a gap in the ordinals: with base 1 and three entries of which the second
    // is 0, ordinals 1 and 3 are listed.
    for (uint64_t i = 0; i < count; ++i)
        if (ReadLe(*functions, i * 4, 4) != 0)
            exports.functions.push_back({static_cast<unsigned>(base + i), std::move(names[i])});
    return exports;
}
