// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "convert/ConvertRecords.h"
#include "datafile/CountSamples.h"
#include "convert/RawData.h"
#include "convert/TestConfigs.h"

namespace {

// Three segments of 3, 2 and 4 samples, starting at byte 0, 120 and 228; 360 bytes in all.
std::vector<uint8_t> ThreeSegments() {
    // The steps of 490 and 1490 break the run of tens, which gives the three segments. Their sizes
    // are 84 + 36 = 120, 84 + 24 = 108 and 84 + 48 = 132 bytes.
    return ConvertRecords(RawRecords({0, 10, 20, 500, 510, 2000, 2010, 2020, 2030}), FahrenheitConfig());
}

constexpr std::size_t kSecond = 120;
constexpr std::size_t kThird = 228;
// Offsets within a segment's header, to be added to the start of the segment.
constexpr std::size_t kIndexAt = 80;
constexpr std::size_t kSampleCountAt = 48;

}  // namespace

TEST(CountSamples, CutsBeforeTheFirstSegmentThatIsOutOfOrderOrNotWhole) {
    struct Case {
        const char *name;
        // Changes the intact file in place, either by patching a header field or by shortening the
        // data.
        std::function<void(std::vector<uint8_t> &)> damage;
        std::size_t length;
        std::size_t samples;
    };
    const Case cases[] = {
        {"intact", [](auto &) {}, 360, 9},
        {"the index jumps from 1 to 3", [](auto &d) { PutU32(d, kThird + kIndexAt, 3); }, kThird, 5},
        {"an index repeats", [](auto &d) { PutU32(d, kSecond + kIndexAt, 0); }, kSecond, 3},
        {"the first index is not 0", [](auto &d) { PutU32(d, kIndexAt, 1); }, 0, 0},
        {"the last sample is cut short", [](auto &d) { d.pop_back(); }, kThird, 5},
        {"a header is cut short", [](auto &d) { d.resize(kThird + 83); }, kThird, 5},
        {"a sample count runs past the end", [](auto &d) { PutU32(d, kThird + kSampleCountAt, 5); }, kThird, 5},
        {"the largest sample count", [](auto &d) { PutU32(d, kThird + kSampleCountAt, 0xFFFFFFFF); }, kThird,
         5},
        // 12 times this count wraps to 8 in 32 bits, which would make the segment look 92 bytes long.
        {"a sample count that wraps 32 bits", [](auto &d) { PutU32(d, kSecond + kSampleCountAt, 0x15555556); },
         kSecond, 3},
        {"no data", [](auto &d) { d.clear(); }, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that damage does not add up.
        std::vector<uint8_t> data = ThreeSegments();
        ASSERT_EQ(data.size(), 360u);
        c.damage(data);
        const SampleCount count = CountSamples(data);
        // Both results stop at the last good segment: damage in the third leaves 228 bytes and 3 +
        // 2 = 5 samples, even when just one byte is missing. A count of 5 there would need 144
        // bytes where 132 remain.
        EXPECT_EQ(count.length, c.length);
        EXPECT_EQ(count.samples, c.samples);
    }
}
