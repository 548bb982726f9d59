// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "convert/ConvertRecords.h"
#include "datafile/CountSamples.h"
#include "datafile/DataFile.h"
#include "datafile/SegmentHeader.h"
#include "convert/RawData.h"
#include "convert/TestConfigs.h"
#include "support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> NamesIn(const fs::path &folder) {
    std::set<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Root may open any file for writing; a read-only file stops only other users, so the write runs
// as "nobody" in a child process when the test runs as root.
void ExpectInChildProcess(const std::function<bool()> &check, bool unprivileged) {
    EXPECT_EXIT(
        {
            if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
            std::_Exit(check() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

class DataFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qm471-datafile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

}  // namespace

TEST(DataFileBytes, PutsSignatureAndMarkerBeforeTheData) {
    const std::vector<uint8_t> data = {0x01, 0x02, 0xFF};
    EXPECT_EQ(DataFileBytes(data), (std::vector<uint8_t>{0x53, 0x44, 0x01, 0x05, 0x41, 0x41, 0x01, 0x02, 0xFF}));
    EXPECT_EQ(DataFileBytes({}), (std::vector<uint8_t>{0x53, 0x44, 0x01, 0x05, 0x41, 0x41}));
}

// Runs crossing the 32-bit wrap, a short run, a long one and a lone last record: writing them and
// walking the file back gives every record, in order, with its time stamp.
TEST_F(DataFileTest, WrittenFileWalksBackIntoTheRecords) {
    std::vector<uint32_t> stamps;
    for (uint32_t i = 0; i < 50; ++i) stamps.push_back(0xFFFFFF00u + 10 * i);
    for (uint32_t i = 0; i < 2; ++i) stamps.push_back(1000 + 60 * i);
    for (uint32_t i = 0; i < 200; ++i) stamps.push_back(50000 + 5 * i);
    stamps.push_back(900000);
    const std::vector<uint8_t> raw = RawRecords(stamps, 7);
    const std::vector<uint8_t> converted = ConvertRecords(raw, FahrenheitConfig());
    const fs::path path = folder / "run.dat";
    ASSERT_TRUE(WriteDataFile(path, converted));

    const std::vector<uint8_t> file = FileBytes(path);
    ASSERT_EQ(file.size(), 6 + converted.size());
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 6),
              (std::vector<uint8_t>{0x53, 0x44, 0x01, 0x05, 0x41, 0x41}));

    std::vector<uint32_t> walkedStamps;
    std::vector<uint8_t> walkedRaw;
    std::vector<uint32_t> sampleCounts;
    const std::span<const uint8_t> segments = std::span(file).subspan(6);
    std::size_t position = 0;
    while (position < segments.size()) {
        ASSERT_LE(position + kSegmentHeaderSize, segments.size());
        const SegmentHeader header = ReadSegmentHeader(segments.subspan(position).first<kSegmentHeaderSize>());
        EXPECT_EQ(header.segmentIndex, sampleCounts.size());
        sampleCounts.push_back(header.sampleCount);
        position += kSegmentHeaderSize;
        ASSERT_LE(position + 12 * header.sampleCount, segments.size());
        for (uint32_t k = 0; k < header.sampleCount; ++k) {
            const uint32_t stamp = header.startTime + k * static_cast<uint32_t>(header.interval);
            walkedStamps.push_back(stamp);
            walkedRaw.insert(walkedRaw.end(), segments.begin() + position, segments.begin() + position + 12);
            walkedRaw.resize(walkedRaw.size() + 4);
            PutU32(walkedRaw, walkedRaw.size() - 4, stamp);
            position += 12;
        }
    }
    EXPECT_EQ(sampleCounts, (std::vector<uint32_t>{50, 2, 200, 1}));
    EXPECT_EQ(walkedStamps, stamps);
    EXPECT_EQ(walkedRaw, RawRecords(stamps));
    EXPECT_EQ(CountSamples(segments).samples, stamps.size());
}

TEST_F(DataFileTest, ReplacesAnExistingFileWholly) {
    const fs::path path = folder / "run.dat";
    WriteText(path, std::string(500, 'x'));
    const std::vector<uint8_t> data = {1, 2, 3};

    ASSERT_TRUE(WriteDataFile(path, data));
    EXPECT_EQ(FileBytes(path), DataFileBytes(data));
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"run.dat"}));
}

// The temporary file beside it must not need a longer name than the chosen one.
TEST_F(DataFileTest, WritesUnderANameOfTheLongestLength) {
    const std::string name = std::string(251, 'n') + ".dat";
    const std::vector<uint8_t> data = {4, 5};

    ASSERT_TRUE(WriteDataFile(folder / name, data));
    EXPECT_EQ(FileBytes(folder / name), DataFileBytes(data));
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{name}));
}

TEST_F(DataFileTest, MissingFolderFailsAndCreatesNothing) {
    const fs::path missing = folder / "missing";
    EXPECT_FALSE(WriteDataFile(missing / "run.dat", std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(NamesIn(folder).empty());
}

// A folder of that name cannot be replaced by a file: the rename fails, and nothing is left behind.
TEST_F(DataFileTest, FailedRenameLeavesTheTargetAndNoTemporaryFile) {
    const fs::path path = folder / "run.dat";
    fs::create_directory(path);
    WriteText(path / "inside", "kept");

    EXPECT_FALSE(WriteDataFile(path, std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(NamesIn(path), (std::set<std::string>{"inside"}));
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"run.dat"}));
}

// The folder allows the rename, the file's mode forbids writing: the file is not replaced.
TEST_F(DataFileTest, ReadOnlyTargetIsRefusedAndKept) {
    const fs::path path = folder / "run.dat";
    WriteText(path, "previous download");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::all);

    ExpectInChildProcess([&] { return !WriteDataFile(path, std::vector<uint8_t>{1, 2, 3}); }, true);
    const std::vector<uint8_t> kept = FileBytes(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous download");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"run.dat"}));
}

// A symbolic link is followed: the link stays, its target gets the data and keeps its mode.
TEST_F(DataFileTest, WritesThroughASymbolicLinkAndKeepsTheMode) {
    fs::create_directory(folder / "real");
    const fs::path target = folder / "real" / "run.dat";
    WriteText(target, "previous download");
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(target, mode);
    fs::create_symlink("real/run.dat", folder / "link.dat");
    fs::create_symlink("real/new.dat", folder / "dangling.dat");
    const std::vector<uint8_t> data = {7, 8, 9};

    ASSERT_TRUE(WriteDataFile(folder / "link.dat", data));
    EXPECT_TRUE(fs::is_symlink(folder / "link.dat"));
    EXPECT_EQ(FileBytes(target), DataFileBytes(data));
    EXPECT_EQ(fs::status(target).permissions(), mode);

    ASSERT_TRUE(WriteDataFile(folder / "dangling.dat", data));
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.dat"));
    EXPECT_EQ(FileBytes(folder / "real" / "new.dat"), DataFileBytes(data));
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"real", "link.dat", "dangling.dat"}));
    EXPECT_EQ(NamesIn(folder / "real"), (std::set<std::string>{"run.dat", "new.dat"}));
}

// A file-size limit makes the write fail part-way, as a full disk would (even for root): the
// process lives on, the old file stays and no partial file is left.
TEST_F(DataFileTest, FileSizeLimitIsAWriteErrorNotTheEnd) {
    const fs::path path = folder / "run.dat";
    WriteText(path, "previous download");
    const std::vector<uint8_t> data(4096, 0x7E);

    ExpectInChildProcess(
        [&] {
            rlimit small{};
            getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = 1000;
            return setrlimit(RLIMIT_FSIZE, &small) == 0 && !WriteDataFile(path, data);
        },
        false);
    const std::vector<uint8_t> kept = FileBytes(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous download");
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"run.dat"}));
}
