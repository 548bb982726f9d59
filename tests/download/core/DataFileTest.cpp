/*
 * Writes data files into a temporary folder and checks both their bytes and what is left in the
 * folder afterwards. A file is a fixed six-byte prefix followed by converted records, and the
 * longest test walks such a file segment by segment to rebuild the raw records it came from. The
 * others make writing succeed or fail in different ways and then list the folder, because a failed
 * write must keep what was there and no outcome may leave a temporary file. Each fixture test has
 * a folder of its own, removed at the end.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ConvertRecords.h"
#include "CountSamples.h"
#include "DataFile.h"
#include "RawData.h"
#include "SegmentHeader.h"
#include "TestConfigs.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers compare the
// contents as well.
std::vector<uint8_t> ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Lists one level only, folders included. Comparing the whole set reveals a forgotten temporary
// file whatever its name.
std::set<std::string> NamesIn(const fs::path &folder) {
    std::set<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class DataFileTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and the
        // folder's name is known only after the call.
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
    // Without data the prefix is still there: six bytes, not an empty file.
    EXPECT_EQ(DataFileBytes({}), (std::vector<uint8_t>{0x53, 0x44, 0x01, 0x05, 0x41, 0x41}));
}

// Runs crossing the 32-bit wrap, a short run, a long one and a lone last record: writing them and
// walking the file back gives every record, in order, with its time stamp.
TEST_F(DataFileTest, WrittenFileWalksBackIntoTheRecords) {
    std::vector<uint32_t> stamps;
    // The stamps pass the 32-bit end within this run: number 25 is 0xFFFFFFFA and number 26 wraps
    // to 4. The run must still come out as one segment of 50.
    for (uint32_t i = 0; i < 50; ++i) stamps.push_back(0xFFFFFF00u + 10 * i);
    for (uint32_t i = 0; i < 2; ++i) stamps.push_back(1000 + 60 * i);
    for (uint32_t i = 0; i < 200; ++i) stamps.push_back(50000 + 5 * i);
    stamps.push_back(900000);
    const std::vector<uint8_t> raw = RawRecords(stamps, 7);
    const std::vector<uint8_t> converted = ConvertRecords(raw, FahrenheitConfig());
    const fs::path path = folder / "run.dat";
    ASSERT_TRUE(WriteDataFile(path, converted));

    const std::vector<uint8_t> file = ReadFile(path);
    ASSERT_EQ(file.size(), 6 + converted.size());
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 6),
              (std::vector<uint8_t>{0x53, 0x44, 0x01, 0x05, 0x41, 0x41}));

    std::vector<uint32_t> walkedStamps;
    std::vector<uint8_t> walkedRaw;
    std::vector<uint32_t> sampleCounts;
    const std::span<const uint8_t> segments = std::span(file).subspan(6);
    std::size_t position = 0;
    // Each turn reads one header and then its samples, 12 bytes apiece. The next header starts
    // right after them, so a wrong count would put every later segment out of step.
    while (position < segments.size()) {
        // Checked before the header is taken, since first() on a span that is too short is
        // undefined.
        ASSERT_LE(position + kSegmentHeaderSize, segments.size());
        const SegmentHeader header = ReadSegmentHeader(segments.subspan(position).first<kSegmentHeaderSize>());
        EXPECT_EQ(header.segmentIndex, sampleCounts.size());
        sampleCounts.push_back(header.sampleCount);
        position += kSegmentHeaderSize;
        ASSERT_LE(position + 12 * header.sampleCount, segments.size());
        for (uint32_t k = 0; k < header.sampleCount; ++k) {
            // A sample carries no time of its own in the file. The stamp comes from the segment's
            // start and interval, in unsigned arithmetic so that it wraps just as the original
            // stamps did.
            const uint32_t stamp = header.startTime + k * static_cast<uint32_t>(header.interval);
            walkedStamps.push_back(stamp);
            walkedRaw.insert(walkedRaw.end(), segments.begin() + position, segments.begin() + position + 12);
            // Adds room for the four stamp bytes, making the 12 bytes from the file a 16-byte raw
            // record again.
            walkedRaw.resize(walkedRaw.size() + 4);
            PutU32(walkedRaw, walkedRaw.size() - 4, stamp);
            position += 12;
        }
    }
    // One segment for each run of even spacing; the last record, which has no neighbour at its
    // spacing, gets a segment to itself.
    EXPECT_EQ(sampleCounts, (std::vector<uint32_t>{50, 2, 200, 1}));
    EXPECT_EQ(walkedStamps, stamps);
    EXPECT_EQ(walkedRaw, RawRecords(stamps));
    EXPECT_EQ(CountSamples(segments).samples, stamps.size());
}

TEST_F(DataFileTest, ReplacesAnExistingFileWholly) {
    const fs::path path = folder / "run.dat";
    // Much longer than the nine bytes that replace it, so old contents left behind the new ones
    // would show.
    WriteText(path, std::string(500, 'x'));
    const std::vector<uint8_t> data = {1, 2, 3};

    ASSERT_TRUE(WriteDataFile(path, data));
    EXPECT_EQ(ReadFile(path), DataFileBytes(data));
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"run.dat"}));
}

// The temporary file beside it must not need a longer name than the chosen one.
TEST_F(DataFileTest, WritesUnderANameOfTheLongestLength) {
    // 251 + 4 = 255 characters, the usual limit for a file name on Linux. A temporary name made by
    // adding a suffix to this one would be refused.
    const std::string name = std::string(251, 'n') + ".dat";
    const std::vector<uint8_t> data = {4, 5};

    ASSERT_TRUE(WriteDataFile(folder / name, data));
    EXPECT_EQ(ReadFile(folder / name), DataFileBytes(data));
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{name}));
}

TEST_F(DataFileTest, MissingFolderFailsAndCreatesNothing) {
    const fs::path missing = folder / "missing";
    EXPECT_FALSE(WriteDataFile(missing / "run.dat", std::vector<uint8_t>{1, 2, 3}));
    // The missing parent folder must not be created on the way.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(NamesIn(folder).empty());
}

// A folder of that name cannot be replaced by a file: the rename fails, and nothing is left behind.
TEST_F(DataFileTest, FailedRenameLeavesTheTargetAndNoTemporaryFile) {
    const fs::path path = folder / "run.dat";
    fs::create_directory(path);
    // Gives the folder contents, so the checks below can tell that it was left alone and not
    // emptied or replaced.
    WriteText(path / "inside", "kept");

    EXPECT_FALSE(WriteDataFile(path, std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(NamesIn(path), (std::set<std::string>{"inside"}));
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"run.dat"}));
}

// A file size limit makes the write itself fail part-way, as a full disk would, even for root.
TEST_F(DataFileTest, FailedWriteKeepsTheOldFileAndLeavesNoPartialOne) {
    const fs::path path = folder / "run.dat";
    WriteText(path, "previous download");
    // With the prefix this makes 4102 bytes, far over the limit of 1000 set below, so the write
    // starts and then fails.
    const std::vector<uint8_t> data(4096, 0x7E);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so that the process may raise the limit
    // again without privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);  // report EFBIG instead of ending the process
    // The result is only kept here and checked after the handler and limit are restored, since the
    // limit covers the whole process and could also cut short the test program's own output.
    const bool written = WriteDataFile(path, data);
    std::signal(SIGXFSZ, savedHandler);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

    EXPECT_FALSE(written);
    const std::vector<uint8_t> kept = ReadFile(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous download");
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"run.dat"}));
}
