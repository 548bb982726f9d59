// SPDX-License-Identifier: MIT
// The import tables of a Windows DLL, read from a small handmade image and from broken ones: the
// parser stays inside the bytes it is given and says what is wrong instead of guessing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device/PeImports.h"

namespace {

// Writes the low `width` bytes of value in place, lowest byte first, as PE fields are stored:
// 0x8664 with width 2 becomes 64 86. The string must already reach offset + width, since nothing
// here makes it grow.
void Put(std::string &bytes, std::size_t offset, uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A DLL of one section at address 0x1000, file offset 0x200: the names, then the import descriptors
// and their all-zero entry, then the delay-load descriptors and theirs. The file ends with the last
// table, so every cut of it loses something the parser needs.
struct PeFixture {
    // Chooses the 32-bit header layout instead of the 64-bit one, which changes the optional
    // header's size, its magic number and the place and width of the image base.
    bool pe32 = false;
    std::vector<std::string> imports{"KERNEL32.dll", "hid.dll", "SETUPAPI.dll"};
    std::vector<std::string> delayed{"WINUSB.dll"};
    bool oldStyleDelay = false;  // delay entries holding addresses with the image base added
    // False leaves out the all-zero entries of both tables, so nothing marks where they end.
    bool terminated = true;

    // Addresses in the tables are relative to the image, not file offsets. A name at 0x100D lies
    // at 0x100D - 0x1000 + 0x200 = 0x20D in the file.
    static constexpr uint64_t kSectionAddress = 0x1000, kSectionOffset = 0x200, kImageBase = 0x10000000;
    // The optional header follows the 4-byte signature and the 20-byte file header: 0x40 + 24 =
    // 0x58.
    static constexpr std::size_t kPe = 0x40, kOptional = kPe + 24;

    // The fixed fields, then 16 data directories of 8 bytes each: 224 bytes for PE32 and 240 for
    // the 64-bit kind.
    std::size_t OptionalSize() const { return (pe32 ? 96 : 112) + 16 * 8; }
    std::size_t Directories() const { return kOptional + (pe32 ? 96 : 112); }
    // The section table starts right after the optional header, at 0x148 in the 64-bit layout. Its
    // single 40-byte entry ends at 0x170, well before the section data at 0x200.
    std::size_t SectionHeader() const { return kOptional + OptionalSize(); }

    // Builds the section first, because the headers need the addresses of its tables and its final
    // size, then fills in the headers and joins the two.
    std::string Build() const {
        std::string section;
        std::vector<uint64_t> importNames, delayNames;
        // Each address is taken before its name is appended, so it points at the name's first
        // character: KERNEL32.dll at 0x1000 and, after its 12 characters and a zero, hid.dll at
        // 0x100D.
        for (const auto &name : imports)
            importNames.push_back(kSectionAddress + section.size()), section += name + '\0';
        for (const auto &name : delayed) delayNames.push_back(kSectionAddress + section.size()), section += name + '\0';
        const uint64_t importTable = kSectionAddress + section.size();
        for (const uint64_t name : importNames) {
            std::string entry(20, '\0');
            Put(entry, 0, 0x2000, 4);  // the lookup table: not followed
            // An import descriptor is 20 bytes long and holds the address of the DLL's name at
            // offset 12.
            Put(entry, 12, name, 4);
            Put(entry, 16, 0x3000, 4);
            section += entry;
        }
        if (terminated) section += std::string(20, '\0');
        const uint64_t delayTable = kSectionAddress + section.size();
        for (const uint64_t name : delayNames) {
            std::string entry(32, '\0');
            // The lowest attribute bit says that the entry's fields are relative addresses. With
            // it clear they include the image base, so WINUSB.dll at 0x1022 is stored as
            // 0x10001022.
            Put(entry, 0, oldStyleDelay ? 0 : 1, 4);
            Put(entry, 4, oldStyleDelay ? kImageBase + name : name, 4);
            section += entry;
        }
        // With no delayed names there is no table at all, and its directory entry below stays zero
        // too.
        if (terminated && !delayed.empty()) section += std::string(32, '\0');

        std::string bytes(kSectionOffset, '\0');
        bytes[0] = 'M', bytes[1] = 'Z';
        Put(bytes, 0x3C, kPe, 4);
        // The length is given because the signature holds zero bytes: a string built from the
        // literal alone would stop after "PE".
        bytes.replace(kPe, 4, std::string("PE\0\0", 4));
        Put(bytes, kPe + 4, pe32 ? 0x014C : 0x8664, 2);
        Put(bytes, kPe + 6, 1, 2);
        Put(bytes, kPe + 20, OptionalSize(), 2);
        Put(bytes, kOptional, pe32 ? 0x10B : 0x20B, 2);
        if (pe32)
            Put(bytes, kOptional + 28, kImageBase, 4);
        else
            Put(bytes, kOptional + 24, kImageBase, 8);
        // The number of directories is the last fixed field in both layouts, hence 4 bytes before
        // the first directory.
        Put(bytes, Directories() - 4, 16, 4);
        // Directory 1 is the import table and 13 the delay-load table. Only their addresses are
        // set; the size fields stay zero, so the end of a table has to be found from its all-zero
        // entry.
        Put(bytes, Directories() + 1 * 8, importTable, 4);
        if (!delayed.empty()) Put(bytes, Directories() + 13 * 8, delayTable, 4);
        bytes.replace(SectionHeader(), 6, ".idata");
        // The size in memory is exact, unlike the size in the file, which is rounded up and
        // reaches past the real end of the bytes.
        Put(bytes, SectionHeader() + 8, section.size(), 4);
        Put(bytes, SectionHeader() + 12, kSectionAddress, 4);
        // The size in the file rounded up, as linkers do.
        Put(bytes, SectionHeader() + 16, (section.size() + 0x1FF) & ~0x1FFull, 4);
        Put(bytes, SectionHeader() + 20, kSectionOffset, 4);
        return bytes + section;
    }
};

using Dlls = std::vector<std::string>;

TEST(PeImports, TheImportAndDelayLoadTablesOfBothKindsOfImage) {
    const Dlls all{"KERNEL32.dll", "hid.dll", "SETUPAPI.dll", "WINUSB.dll"};
    for (const bool pe32 : {false, true}) {
        const PeImports read = ReadPeImports(PeFixture{.pe32 = pe32}.Build());
        EXPECT_EQ(read.problem, "") << pe32;
        EXPECT_EQ(read.dlls, all) << pe32;
    }
    // Addresses with the base added are tried on a 32-bit image, and the same names must come out
    // once the base is taken off.
    const PeImports oldStyle = ReadPeImports(PeFixture{.pe32 = true, .oldStyleDelay = true}.Build());
    EXPECT_EQ(oldStyle.problem, "");
    EXPECT_EQ(oldStyle.dlls, all);
    // The import table is then only its all-zero entry and there is no delay-load table: an empty
    // list without a problem, not an error.
    const PeImports none = ReadPeImports(PeFixture{.imports = {}, .delayed = {}}.Build());
    EXPECT_EQ(none.problem, "");
    EXPECT_EQ(none.dlls, Dlls{});
}

TEST(PeImports, EveryCutOfTheFileIsAProblemAndKeepsOnlyWhatWasWhole) {
    const Dlls all{"KERNEL32.dll", "hid.dll", "SETUPAPI.dll", "WINUSB.dll"};
    const std::string whole = PeFixture{}.Build();
    // Goes from an empty file to one lacking just its last byte. That last cut damages only the
    // final all-zero entry, yet it must still be reported.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // A copy of exactly `size` bytes, so the sanitizers see a read past it.
        const std::vector<char> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        const PeImports read = ReadPeImports(std::string_view(cut.data(), cut.size()));
        ASSERT_NE(read.problem, "") << size;
        // Stops the test here if there are too many names, because std::equal below would
        // otherwise read past the end of `all`.
        ASSERT_LE(read.dlls.size(), all.size());
        EXPECT_TRUE(std::equal(read.dlls.begin(), read.dlls.end(), all.begin())) << size;
    }
}

TEST(PeImports, BrokenTablesSayWhatIsWrong) {
    const PeFixture fixture;
    // Builds a fresh image for each call and overwrites one field, so every case has a single
    // fault.
    const auto with = [&](std::size_t offset, uint64_t value, unsigned width = 4) {
        std::string bytes = fixture.Build();
        Put(bytes, offset, value, width);
        return bytes;
    };
    const std::size_t directories = fixture.Directories(), section = fixture.SectionHeader();
    // The file offset of the first import descriptor. Each space stands for a name's terminating
    // zero, which gives 0x200 + 45 = 0x22D.
    const std::size_t firstEntry =
        PeFixture::kSectionOffset + std::string("KERNEL32.dll hid.dll SETUPAPI.dll WINUSB.dll ").size();
    std::string unterminatedName = fixture.Build();
    // The address that the first byte appended to the file will have. The first descriptor's name
    // is pointed there, so the name begins inside the section's rounded file size but meets the
    // end of the file before any zero.
    const uint64_t fileEnd = PeFixture::kSectionAddress + unterminatedName.size() - PeFixture::kSectionOffset;
    Put(unterminatedName, section + 8, 0, 4);  // no size in memory: the section's file size counts
    Put(unterminatedName, firstEntry + 12, fileEnd, 4);
    unterminatedName += "hid.dll";  // runs off the end of the file
    const struct {
        const char *name;
        std::string bytes;
        std::string problem;
        // The names read before the fault are kept: a bad second name still leaves KERNEL32.dll in
        // the list, while a fault in the headers leaves none.
        Dlls dlls;
    } cases[] = {
        {"PE header past the end", with(0x3C, 0xFFFFFFF0), "not a Windows DLL", {}},
        {"import directory past the sections",
         with(directories + 8, 0x9000),
         "the import directory lies outside the file's sections",
         {}},
        {"section data past the end of the file",
         with(section + 20, 0xFFFFFFFF),
         "the import directory lies outside the file's sections",
         {}},
        {"a name's address outside",
         with(firstEntry + 20 + 12, 0x7FFF0000),
         "a DLL name lies outside the file's sections",
         {"KERNEL32.dll"}},
        {"a name that is not text",
         with(PeFixture::kSectionOffset + 13, 0x07, 1),
         "a DLL name is empty or not plain text",
         {"KERNEL32.dll"}},
        {"a name without its zero", unterminatedName, "a DLL name has no terminating zero", {}},
        {"table without its zero entry",
         PeFixture{.delayed = {}, .terminated = false}.Build(),
         "the import directory has no terminating entry",
         {"KERNEL32.dll", "hid.dll", "SETUPAPI.dll"}},
        {"section table past the end",
         with(fixture.kPe + 6, 0xFFFF, 2),
         "the section table runs past the end of the file",
         {}},
        {"optional header of another kind",
         with(PeFixture::kOptional, 0x107, 2),
         "the optional header is of an unknown kind",
         {}},
        {"text", "MZ but nothing more of a DLL", "not a Windows DLL", {}},
    };
    for (const auto &c : cases) {
        const PeImports read = ReadPeImports(c.bytes);
        EXPECT_EQ(read.problem, c.problem) << c.name;
        EXPECT_EQ(read.dlls, c.dlls) << c.name;
    }
}

TEST(PeImports, TheEmulatedLoggerAsMingwBuildsItForWindows) {
    // The file name is joined directly to the macro's literal, so the macro has to bring its own
    // separator. Binary mode keeps the bytes unchanged.
    std::ifstream in(QM471_EXE_FOLDER "RH_Temp.dll", std::ios::binary);
    ASSERT_TRUE(in.is_open());
    const PeImports read = ReadPeImports(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(read.problem, "");
    // Only this import is required; whatever else the toolchain links in is left open.
    EXPECT_NE(std::find(read.dlls.begin(), read.dlls.end(), "KERNEL32.dll"), read.dlls.end());
}

}  // namespace
