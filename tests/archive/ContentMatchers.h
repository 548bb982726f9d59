// SPDX-License-Identifier: MIT
// Comparing what the archive reads back with what the data-file reader reads from a file: the same
// segment headers byte for byte and the same samples bit for bit; and an outline with the whole.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>

#include "archive/HistoryOutline.h"
#include "datafile/DataFileReader.h"

inline void ExpectSameContent(const DataFileContent &actual, const DataFileContent &expected) {
    ASSERT_EQ(actual.segments.size(), expected.segments.size());
    for (std::size_t i = 0; i < expected.segments.size(); ++i) {
        std::array<uint8_t, kSegmentHeaderSize> a, e;
        WriteSegmentHeader(a, actual.segments[i].header);
        WriteSegmentHeader(e, expected.segments[i].header);
        EXPECT_EQ(a, e) << "segment " << i;
        EXPECT_EQ(actual.segments[i].firstSample, expected.segments[i].firstSample) << "segment " << i;
    }
    ASSERT_EQ(actual.samples.size(), expected.samples.size());
    for (std::size_t i = 0; i < expected.samples.size(); ++i) {
        const LoggerSample &a = actual.samples[i];
        const LoggerSample &e = expected.samples[i];
        EXPECT_TRUE(std::bit_cast<uint32_t>(a.temperatureC) == std::bit_cast<uint32_t>(e.temperatureC) ||
                    (a.temperatureC != a.temperatureC && e.temperatureC != e.temperatureC))
            << "sample " << i << ": " << a.temperatureC << " instead of " << e.temperatureC;
        EXPECT_TRUE(std::bit_cast<uint32_t>(a.humidity) == std::bit_cast<uint32_t>(e.humidity) ||
                    (a.humidity != a.humidity && e.humidity != e.humidity))
            << "sample " << i << ": " << a.humidity << " instead of " << e.humidity;
        EXPECT_EQ(a.flags, e.flags) << "sample " << i;
    }
}

// A history's outline against the history read whole: the same segments and as many samples.
inline void ExpectOutlineOf(const HistoryOutline &outline, const DataFileContent &whole) {
    EXPECT_EQ(outline.samples, whole.samples.size());
    DataFileContent outlined;
    outlined.segments = outline.segments;
    DataFileContent expected = whole;
    expected.samples.clear();
    ExpectSameContent(outlined, expected);
}
