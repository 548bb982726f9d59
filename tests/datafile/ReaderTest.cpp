// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datafile/DataFileFixture.h"
#include "datafile/DataFileReader.h"
#include "datafile/TemperatureScale.h"

namespace {

// Starts from bytes written out by hand, because a round trip through EncodeLoggerSample would not
// notice a mistake made the same way in both directions.
TEST(LoggerSample, DecodesFloatTemperatureFloatHumidityAndFlagsLittleEndian) {
    // 21.5 = 0x41AC0000, 48.25 = 0x42410000, flags 3.
    const uint8_t bytes[12] = {0x00, 0x00, 0xAC, 0x41, 0x00, 0x00, 0x41, 0x42, 0x03, 0x00, 0x00, 0x00};
    const LoggerSample sample = DecodeLoggerSample(bytes);
    EXPECT_EQ(sample.temperatureC, 21.5f);
    EXPECT_EQ(sample.humidity, 48.25f);
    EXPECT_EQ(sample.flags, kTemperatureAlarmFlag | kHumidityAlarmFlag);
}

TEST(ReadDataFile, TwoSegmentsWithAGapKeepTheirOwnTimesAndSamples) {
    const DataFileContent content = ReadDataFile(FixtureFile(TwoSegmentsWithGap()));
    EXPECT_EQ(content.problem, ReadProblem::kNone);
    ASSERT_EQ(content.segments.size(), 2u);
    ASSERT_EQ(content.samples.size(), 6u);
    // The samples of all segments lie in one vector, and firstSample says where a segment's own
    // begin: the second segment owns content.samples[3] to [5].
    EXPECT_EQ(content.segments[1].firstSample, 3u);
    // TimeOf counts from the segment's own first sample: index 2 at 60 s is start + 120, while
    // index 0 of the next segment is that segment's start, with the gap left as it is.
    EXPECT_EQ(content.segments[0].TimeOf(2), 1797235200 + 120);
    EXPECT_EQ(content.segments[1].TimeOf(0), 1797238800);
    EXPECT_EQ(content.samples[4].humidity, 35.0f);
    // NaN is unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(content.samples[4].temperatureC));
    EXPECT_EQ(content.samples[5].flags, kTemperatureAlarmFlag);
}

TEST(ReadDataFile, LogsTimesPastTheEndOf32BitsWithoutWrapping) {
    const DataFileContent content = ReadDataFile(FixtureFile({{0xFFFFFFF0, 60, {{1, 1, 0}, {2, 2, 0}}}}));
    ASSERT_EQ(content.segments.size(), 1u);
    // 4294967280 + 60 is 4294967340; in 32-bit arithmetic it would come out as 44. The expected
    // value is widened before the addition for the same reason.
    EXPECT_EQ(content.segments[0].TimeOf(1), int64_t{0xFFFFFFF0} + 60);
}

struct DamagedCase {
    const char *name;
    std::vector<uint8_t> bytes;
    ReadProblem problem;
    std::size_t segments;  // whole segments still read
    std::size_t samples;
    // Index of the segment where reading stopped. It equals `segments` in each row, since the
    // whole segments before it are numbered from 0.
    std::size_t problemSegment;
};

// Takes a copy, so the caller's file stays whole for the next row. `drop` must not exceed the
// size, or the subtraction wraps round to a huge length.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, std::size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// Writes segments alike in everything but their index, so an index out of its place is what sets a
// row apart: {0, 1, 3, 2} stops at the third segment, after two segments of two samples.
std::vector<uint8_t> WithIndexes(std::vector<uint32_t> indexes) {
    std::vector<uint8_t> file(kDataFileHeader.begin(), kDataFileHeader.end());
    for (uint32_t index : indexes) AppendSegment(file, {100, 10, {{1, 2, 0}, {3, 4, 0}}}, index);
    return file;
}

// Writes a new header over the only segment's and leaves its single sample in place, so the count
// no longer matches the bytes that follow.
std::vector<uint8_t> WithSampleCount(uint32_t count) {
    std::vector<uint8_t> file = FixtureFile({{100, 10, {{1, 2, 0}}}});
    SegmentHeader header = FixtureHeader();
    header.sampleCount = count;
    WriteSegmentHeader(std::span(file).subspan(kDataFileHeader.size()).first<kSegmentHeaderSize>(), header);
    return file;
}

TEST(ReadDataFile, DamagedFilesKeepTheWholeSegmentsBeforeTheDamageAndSayWhy) {
    const std::vector<uint8_t> good = FixtureFile(TwoSegmentsWithGap());
    std::vector<uint8_t> wrongSignature = good;
    // Changes one byte of the signature and nothing after it, so the segments are still whole and
    // the refusal must come from the file header.
    wrongSignature[3] = 0x04;
    // Cut(good, 1) damages only the last sample, yet its whole segment is dropped, leaving 3
    // samples. Cutting 3 * 12 + 1 bytes takes the second segment's samples and the last byte of
    // its header. A count of 0xFFFFFFFF at 12 bytes each asks for some 51.5 billion bytes and must
    // be refused as a cut file.
    const DamagedCase cases[] = {
        {"empty", {}, ReadProblem::kNoSamples, 0, 0, 0},
        {"file header only", Cut(good, good.size() - 6), ReadProblem::kNoSamples, 0, 0, 0},
        {"shorter than the file header", {0x53, 0x44, 0x01}, ReadProblem::kNotADataFile, 0, 0, 0},
        {"wrong signature", wrongSignature, ReadProblem::kNotADataFile, 0, 0, 0},
        {"last sample cut", Cut(good, 1), ReadProblem::kCutShort, 1, 3, 1},
        {"second header cut", Cut(good, 3 * 12 + 1), ReadProblem::kCutShort, 1, 3, 1},
        {"sample count past the end", WithSampleCount(0xFFFFFFFF), ReadProblem::kCutShort, 0, 0, 0},
        {"index out of order", WithIndexes({0, 1, 3, 2}), ReadProblem::kIndexOutOfOrder, 2, 4, 2},
        {"first index not 0", WithIndexes({1}), ReadProblem::kIndexOutOfOrder, 0, 0, 0},
        {"interval 0", FixtureFile({{100, 10, {{1, 2, 0}}}, {200, 0, {{1, 2, 0}, {3, 4, 0}}}}),
         ReadProblem::kBadInterval, 1, 1, 1},
        {"negative interval", FixtureFile({{100, -10, {{1, 2, 0}, {3, 4, 0}}}}), ReadProblem::kBadInterval, 0, 0, 0},
    };
    for (const DamagedCase &c : cases) {
        SCOPED_TRACE(c.name);
        const DataFileContent content = ReadDataFile(c.bytes);
        EXPECT_EQ(content.problem, c.problem);
        EXPECT_EQ(content.segments.size(), c.segments);
        EXPECT_EQ(content.samples.size(), c.samples);
        EXPECT_EQ(content.problemSegment, c.problemSegment);
        // Damage alone does not make a file unusable: one whole segment with samples before it is
        // enough.
        EXPECT_EQ(content.Usable(), c.samples > 0);
        EXPECT_FALSE(ReadProblemText(content).empty());
    }
}

// The counterpart of the "interval 0" row above, where the segment with no interval holds two
// samples and is refused.
TEST(ReadDataFile, ALoneSampleMayHaveNoInterval) {
    // A download of one record, or a last segment of one, has no second stamp to measure from.
    const DataFileContent content =
        ReadDataFile(FixtureFile({{100, 10, {{1, 2, 0}, {3, 4, 0}}}, {500, 0, {{5, 6, 0}}}}));
    EXPECT_EQ(content.problem, ReadProblem::kNone);
    EXPECT_EQ(content.samples.size(), 3u);
}

TEST(ReadDataFile, FahrenheitFileKeepsItsLimitsInCelsiusThatShowAsTheWholeFahrenheitDegrees) {
    SegmentHeader header = FixtureHeader();
    // The unit is only stored beside the limits; the limits themselves stay in Celsius whatever it
    // says.
    header.temperatureUnit = 0;
    header.highTemperatureLimitC = 100.0f;      // 212 °F as the download stores it
    header.lowTemperatureLimitC = -17.777779f;  // 0 °F
    const DataFileContent content = ReadDataFile(FixtureFile({{100, 10, {{1, 2, 0}}}}, header));
    ASSERT_TRUE(content.Usable());
    EXPECT_EQ(content.segments[0].header.temperatureUnit, 0);
    EXPECT_EQ(CelsiusToFahrenheit(content.segments[0].header.highTemperatureLimitC), 212.0f);
    // -17.777779 is a rounded -160/9, so converting it back misses 0 by a few millionths, whereas
    // 100 °C gives 212 exactly.
    EXPECT_NEAR(CelsiusToFahrenheit(content.segments[0].header.lowTemperatureLimitC), 0.0f, 1e-5f);
}

TEST(ReadDataFileAt, AFileOfManyReadBlocksReadsAsItsBytesDo) {
    std::vector<LoggerSample> samples;
    // Gives each sample its own temperature, so a block lost, repeated or misplaced shows up. A
    // float holds whole numbers of this size exactly.
    for (int k = 0; k < 65536; ++k) samples.push_back({static_cast<float>(k), static_cast<float>(k % 100), 0});
    const std::vector<uint8_t> bytes = FixtureFile({{100, 60, samples}, {5000000, 60, {{1, 2, 0}}}});
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "qm471-reader-test.dat";
    std::FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    // Closing writes out what stdio still buffers; the reader opens the file by its path and would
    // otherwise find it short.
    std::fclose(file);
    const DataFileContent content = ReadDataFileAt(path);
    // Removed before the checks, so a failed ASSERT below does not leave the file behind.
    std::filesystem::remove(path);
    EXPECT_EQ(content.problem, ReadProblem::kNone);
    ASSERT_EQ(content.samples.size(), 65537u);
    EXPECT_EQ(content.samples[65535].temperatureC, 65535);
    EXPECT_EQ(content.samples[65536].humidity, 2);
    // The lone last segment follows 65536 samples, 786432 bytes, so its place shows that the chain
    // was followed to the end.
    EXPECT_EQ(content.segments[1].firstSample, 65536u);
}

TEST(ReadDataFileAt, AMissingFileOrAFolderIsReportedWithTheSystemsReason) {
    for (const std::filesystem::path &path :
         {std::filesystem::path("/nonexistent/x.dat"), std::filesystem::temp_directory_path()}) {
        SCOPED_TRACE(path.string());
        const DataFileContent content = ReadDataFileAt(path);
        EXPECT_EQ(content.problem, ReadProblem::kCannotOpen);
        EXPECT_FALSE(content.systemError.empty());
        EXPECT_FALSE(content.Usable());
    }
}

// Sparse files stand for large ones: only what the reader reads takes memory and time.
TEST(ReadDataFileAt, WhatCannotBeALoggersFileIsRefusedBeforeItIsRead) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qm471-reader-kinds-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Writes only `start`, then lengthens the file to `size`; the added part reads as zeros.
    // Returns the path so that a row can make its file in place.
    const auto sparse = [&folder](const char *name, std::string_view start, uintmax_t size) {
        const std::filesystem::path path = folder / name;
        std::FILE *file = std::fopen(path.c_str(), "wb");
        std::fwrite(start.data(), 1, start.size(), file);
        std::fclose(file);
        std::filesystem::resize_file(path, size);
        return path;
    };
    const std::string_view signature(reinterpret_cast<const char *>(kDataFileHeader.data()), kDataFileHeader.size());
    ASSERT_EQ(::mkfifo((folder / "fifo.dat").c_str(), 0600), 0);  // with no writer, a plain open waits for ever
    const struct {
        const char *name;
        std::filesystem::path path;
        ReadProblem problem;
        // A part of the message is enough, so rows can name the reason without repeating the whole
        // text. The two 2 GiB files differ only in their first bytes: a wrong signature is
        // reported ahead of the size.
        const char *text;
    } cases[] = {
        {"FIFO", folder / "fifo.dat", ReadProblem::kCannotOpen, "not a regular file"},
        {"device", "/dev/zero", ReadProblem::kCannotOpen, "not a regular file"},
        {"one byte over the limit", sparse("over.dat", signature, kMaxDataFileBytes + 1), ReadProblem::kCannotOpen,
         "larger than any logger's data file (8 MiB)"},
        {"2 GiB, not a data file", sparse("movie.dat", "RIFF", uintmax_t{2} << 30), ReadProblem::kNotADataFile,
         "wrong signature"},
        {"2 GiB with the signature", sparse("signed.dat", signature, uintmax_t{2} << 30), ReadProblem::kCannotOpen,
         "larger than any logger's data file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DataFileContent content = ReadDataFileAt(c.path);
        EXPECT_EQ(content.problem, c.problem);
        EXPECT_NE(ReadProblemText(content).find(c.text), std::string::npos) << ReadProblemText(content);
    }
    // The limit itself is read: zeros after the signature are a chain that stops at its second segment.
    EXPECT_EQ(ReadDataFileAt(sparse("limit.dat", signature, kMaxDataFileBytes)).problem,
              ReadProblem::kIndexOutOfOrder);
    std::filesystem::remove_all(folder);
}

TEST(ReadDataFile, BytesBeyondTheLimitAreRefusedInMemoryToo) {
    std::vector<uint8_t> bytes(kDataFileHeader.begin(), kDataFileHeader.end());
    // The padding is zeros and the length one byte over the limit. The problem is the same one
    // ReadDataFileAt gives for such a file, though nothing is opened here.
    bytes.resize(kMaxDataFileBytes + 1);
    const DataFileContent content = ReadDataFile(bytes);
    EXPECT_EQ(content.problem, ReadProblem::kCannotOpen);
    EXPECT_FALSE(content.Usable());
}

}  // namespace
