// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "convert/ConvertRecords.h"
#include "datafile/CountSamples.h"
#include "datafile/SegmentHeader.h"
#include "convert/RawData.h"
#include "convert/TestConfigs.h"

namespace {

// The header every segment gets from FahrenheitConfig(), with startTime, interval, sampleCount and
// segmentIndex left zero: each case fills them in.
constexpr std::array<uint8_t, 84> kFahrenheitHeader = {
    0x20, 0x00, 0x20, 0x00,                                      // two spaces, not "YT"
    0x43, 0x00, 0x65, 0x00, 0x6C, 0x00, 0x6C, 0x00, 0x61, 0x00,  // "Cella"
    0x72, 0x00, 0xAC, 0x20, 0xE9, 0x00, 0x00, 0x00, 0x78, 0x00,  // "r", U+20AC, U+00E9, 0, "x"
    0x79, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // "y", zeros
    0x00, 0x00, 0x00, 0x00, 0xEF, 0xBE,                          // zeros, 0xBEEF as the 18th unit
    0x00, 0x00, 0x00, 0x00,                                      // startTime
    0x00, 0x00, 0x00, 0x00,                                      // interval
    0x00, 0x00, 0x00, 0x00,                                      // sampleCount
    0x44, 0x33, 0x22, 0x11,                                      // passThrough1
    0xD8, 0xC7, 0xB6, 0xA5,                                      // passThrough2
    0x00, 0x00, 0xC8, 0x42,                                      // 212 °F as 100.0 °C
    0x00, 0x00, 0x20, 0xC1,                                      // 14 °F as -10.0 °C
    0x5A, 0x00, 0x00, 0x00,                                      // humidity 90
    0x14, 0x00, 0x00, 0x00,                                      // humidity 20
    0x00, 0x00, 0x00, 0x00,                                      // Fahrenheit
    0x00, 0x00, 0x00, 0x00,                                      // segmentIndex
};

// The same for CelsiusConfig().
constexpr std::array<uint8_t, 84> kCelsiusHeader = {
    0x20, 0x00, 0x20, 0x00,                                      // two spaces
    0x47, 0x00, 0x72, 0x00, 0x65, 0x00, 0x65, 0x00, 0x6E, 0x00,  // "Green"
    0x68, 0x00, 0x6F, 0x00, 0x75, 0x00, 0x73, 0x00, 0x65, 0x00,  // "house"
    0x20, 0x00, 0x6E, 0x00, 0x6F, 0x00, 0x72, 0x00, 0x74, 0x00,  // " nort"
    0x68, 0x00, 0x20, 0x00, 0x32, 0x00,                          // "h 2": 18 units, no terminator
    0x00, 0x00, 0x00, 0x00,                                      // startTime
    0x00, 0x00, 0x00, 0x00,                                      // interval
    0x00, 0x00, 0x00, 0x00,                                      // sampleCount
    0x00, 0x00, 0x00, 0x00,                                      // passThrough1
    0xFF, 0xFF, 0xFF, 0xFF,                                      // passThrough2
    0x00, 0x00, 0x48, 0x42,                                      // 50.0
    0x00, 0x00, 0x20, 0xC1,                                      // -10.0
    0x4B, 0x00, 0x00, 0x00,                                      // humidity 75
    0xFB, 0xFF, 0xFF, 0xFF,                                      // humidity -5
    0x01, 0x00, 0x00, 0x00,                                      // Celsius
    0x00, 0x00, 0x00, 0x00,                                      // segmentIndex
};

// The header fields that differ from segment to segment. The segment index is not among them
// because it follows from the position in the list.
struct ExpectedSegment {
    uint32_t startTime;
    // Step from the first stamp to the second; 0 when the segment holds a single record, negative
    // when stamps fall.
    int32_t interval;
    uint32_t sampleCount;
};

struct ConversionCase {
    const char *name;
    bool celsius;
    std::vector<uint32_t> stamps;
    // Stray bytes after the last whole record, which must leave no trace in the output.
    std::size_t trailing;
    // Stated apart from the segments as a check on the table itself: 84 bytes for each header and
    // 12 for each record, so 2 segments with 7 records take 168 + 84 = 252.
    std::size_t length;
    std::vector<ExpectedSegment> segments;  // in order, together taking every record in order
};

// Builds the expected file from the header tables and the segment list without calling
// ConvertRecords, so an error there cannot hide in the expectation too.
std::vector<uint8_t> ExpectedBytes(const ConversionCase &c) {
    const std::array<uint8_t, 84> &header = c.celsius ? kCelsiusHeader : kFahrenheitHeader;
    std::vector<uint8_t> bytes;
    // Runs on across segments instead of restarting. SampleOf() puts the record's place in the raw
    // input into its bytes, so a lost, repeated or swapped record shows up as a difference.
    std::size_t record = 0;
    for (std::size_t index = 0; index < c.segments.size(); ++index) {
        const ExpectedSegment &segment = c.segments[index];
        std::vector<uint8_t> filled(header.begin(), header.end());
        // Marker and description take 20 units of 2 bytes, so the start time sits at 40, followed
        // by interval and sample count. The index fills the last 4 of the 84 bytes.
        PutU32(filled, 40, segment.startTime);
        // The cast keeps the bit pattern of a negative interval: -10 is written as 0xFFFFFFF6.
        PutU32(filled, 44, static_cast<uint32_t>(segment.interval));
        PutU32(filled, 48, segment.sampleCount);
        PutU32(filled, 80, static_cast<uint32_t>(index));
        bytes.insert(bytes.end(), filled.begin(), filled.end());
        for (uint32_t k = 0; k < segment.sampleCount; ++k) {
            const std::vector<uint8_t> sample = SampleOf(record++);
            bytes.insert(bytes.end(), sample.begin(), sample.end());
        }
    }
    return bytes;
}

}  // namespace

TEST(ConvertRecords, SegmentsMatchTheExpectedBytes) {
    // A record stays in its segment while its step is within 1 of the segment's first step, not of
    // the step before it: 10, 11, 9 stay together although 11 and 9 differ by 2. Steps are taken
    // modulo 2^32, so 0xFFFFFFF6 to 0 is 10. In the half-range case the step 0x8000000A less the
    // interval 10 is 0x80000000, a difference whose absolute value does not fit in an int32_t.
    const ConversionCase cases[] = {
        {"one record", false, {1000}, 0, 96, {{1000, 0, 1}}},
        {"two records and 8 stray bytes", false, {500, 510}, 8, 108, {{500, 10, 2}}},
        {"a gap between two runs", false, {100, 110, 120, 200, 210, 220, 230}, 0, 252,
         {{100, 10, 3}, {200, 10, 4}}},
        {"steps 10, 11, 9, 10 stay together", false, {0, 10, 21, 30, 40}, 0, 144, {{0, 10, 5}}},
        {"a step of 12 ends the segment", false, {0, 10, 22, 32}, 0, 216, {{0, 10, 2}, {22, 10, 2}}},
        {"a step of 8 ends the segment", false, {0, 10, 18, 28}, 0, 216, {{0, 10, 2}, {18, 10, 2}}},
        {"the second record joins whatever its step", false, {0, 10, 100, 190, 280}, 0, 228,
         {{0, 10, 2}, {100, 90, 3}}},
        {"a segment opened by the last record", false, {0, 10, 100}, 0, 204, {{0, 10, 2}, {100, 0, 1}}},
        {"stamps wrap past 0xFFFFFFFF", false, {0xFFFFFFEC, 0xFFFFFFF6, 0, 10}, 0, 132,
         {{0xFFFFFFEC, 10, 4}}},
        {"falling stamps give a negative interval", false, {100, 90, 80}, 0, 120, {{100, -10, 3}}},
        {"a step half the range away is a gap", false, {0, 10, 0x80000014}, 0, 204,
         {{0, 10, 2}, {0x80000014, 0, 1}}},
        {"Celsius limits and a full description", true, {7, 17}, 15, 108, {{7, 10, 2}}},
    };
    for (const ConversionCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> raw = RawRecords(c.stamps, c.trailing);
        const std::vector<uint8_t> converted =
            ConvertRecords(raw, c.celsius ? CelsiusConfig() : FahrenheitConfig());

        // Checked before the bytes, so that a wrong number of segments or records is reported as a
        // plain number first.
        EXPECT_EQ(converted.size(), c.length);
        EXPECT_EQ(converted, ExpectedBytes(c));
        // Reads the result back: CountSamples must accept it to its last byte and find one sample
        // for each stamp, which holds only if segment indexes and sample counts agree with the
        // layout.
        const SampleCount count = CountSamples(converted);
        EXPECT_EQ(count.length, converted.size());
        EXPECT_EQ(count.samples, c.stamps.size());
    }
}

TEST(ConvertRecords, LessThanOneWholeRecordGivesNothing) {
    // A record takes 16 bytes, 12 of sample and 4 of stamp, so 15 is the longest input that is
    // still too short. Without a record not even a header is written.
    for (std::size_t size : {0, 1, 15}) {
        const std::vector<uint8_t> raw(size, 0x5A);
        EXPECT_TRUE(ConvertRecords(raw, FahrenheitConfig()).empty()) << size;
    }
}

TEST(ConvertRecords, TemperatureLimitsAreConvertedOnlyFromFahrenheit) {
    struct Case {
        int32_t unit, high, low;
        // Bit patterns of the expected floats, so that the comparison is exact.
        uint32_t highBits, lowBits;
    };
    const Case cases[] = {
        {0, 212, 14, 0x42C80000, 0xC1200000},  // 100.0, -10.0
        {1, 50, -10, 0x42480000, 0xC1200000},  // 50.0, -10.0
        {2, 50, -10, 0x42480000, 0xC1200000},  // any unit but 0 is taken as it is
    };
    for (const Case &c : cases) {
        LoggerConfigRecord config = FahrenheitConfig();
        config.temperatureUnit = c.unit;
        config.highTemperatureLimit = c.high;
        config.lowTemperatureLimit = c.low;
        // One record makes one segment: 84 + 12 = 96 bytes.
        const std::vector<uint8_t> converted = ConvertRecords(RawRecords({1}), config);
        // Fatal because first<84>() on a shorter span is undefined behaviour.
        ASSERT_EQ(converted.size(), 96u);
        const SegmentHeader header = ReadSegmentHeader(std::span(converted).first<84>());
        EXPECT_EQ(std::bit_cast<uint32_t>(header.highTemperatureLimitC), c.highBits) << c.unit;
        EXPECT_EQ(std::bit_cast<uint32_t>(header.lowTemperatureLimitC), c.lowBits) << c.unit;
        // The unit is stored as it came, 2 included, and is not normalised to 1.
        EXPECT_EQ(header.temperatureUnit, c.unit);
    }
}
