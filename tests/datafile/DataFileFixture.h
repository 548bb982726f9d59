// SPDX-License-Identifier: MIT
// Data files made in the test: segments of chosen samples, written with the library's own header
// and sample layout (their byte layouts are checked against hand-written bytes elsewhere).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "datafile/DataFile.h"
#include "datafile/LoggerSample.h"
#include "datafile/SegmentHeader.h"

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct FixtureSegment {
    uint32_t startTime = 0;
    int32_t interval = 60;
    std::vector<LoggerSample> samples;
};

inline SegmentHeader FixtureHeader() {
    SegmentHeader header;
    header.descriptionMarker = {u' ', u' '};
    const char16_t text[] = u"Cold room 3";
    for (std::size_t i = 0; i + 1 < std::size(text); ++i) header.description[i] = text[i];
    header.highTemperatureLimitC = 25;
    header.lowTemperatureLimitC = 21;
    header.highHumidityLimit = 55;
    header.lowHumidityLimit = 45;
    header.temperatureUnit = 1;
    return header;
}

// Appends one segment; `index` is its segmentIndex, normally its place in the file.
inline void AppendSegment(std::vector<uint8_t> &file, const FixtureSegment &segment, uint32_t index,
                          SegmentHeader header = FixtureHeader()) {
    header.startTime = segment.startTime;
    header.interval = segment.interval;
    header.sampleCount = static_cast<uint32_t>(segment.samples.size());
    header.segmentIndex = index;
    const std::size_t at = file.size();
    file.resize(at + kSegmentHeaderSize + segment.samples.size() * kSampleSize);
    WriteSegmentHeader(std::span(file).subspan(at).first<kSegmentHeaderSize>(), header);
    for (std::size_t k = 0; k < segment.samples.size(); ++k)
        EncodeLoggerSample(std::span(file).subspan(at + kSegmentHeaderSize + k * kSampleSize).first<kSampleSize>(),
                           segment.samples[k]);
}

inline std::vector<uint8_t> FixtureFile(const std::vector<FixtureSegment> &segments,
                                        const SegmentHeader &header = FixtureHeader()) {
    std::vector<uint8_t> file(kDataFileHeader.begin(), kDataFileHeader.end());
    for (std::size_t i = 0; i < segments.size(); ++i)
        AppendSegment(file, segments[i], static_cast<uint32_t>(i), header);
    return file;
}

// Two segments an hour apart, the second with a NaN reading: the file most tests start from.
// 2026-12-14 08:00:00 UTC is 1797235200.
inline std::vector<FixtureSegment> TwoSegmentsWithGap() {
    return {
        {1797235200, 60, {{20.0f, 40.0f, 0}, {22.0f, 50.0f, 0}, {24.0f, 60.0f, kHumidityAlarmFlag}}},
        {1797238800, 60, {{26.0f, 70.0f, 3}, {kNaN, 35.0f, 2}, {30.0f, kNaN, 1}}},
    };
}

// Two days of a cold room's readings, ten minutes apart, swinging past both pairs of limits: what
// the chart window is looked at with.
inline std::vector<FixtureSegment> TwoDaysOfAColdRoom() {
    std::vector<FixtureSegment> segments(2);
    for (int s = 0; s < 2; ++s) {
        segments[s].startTime = 1797235200 + s * (86400 + 3600);
        segments[s].interval = 600;
        for (int k = 0; k < 144; ++k) {
            const double phase = (s * 150 + k) * 2 * M_PI / 144;
            const float t = static_cast<float>(23 + 2.6 * std::sin(phase));
            const float h = static_cast<float>(50 + 7 * std::cos(phase));
            const uint32_t flags =
                (t > 25 || t < 21 ? kTemperatureAlarmFlag : 0) | (h > 55 || h < 45 ? kHumidityAlarmFlag : 0);
            segments[s].samples.push_back({t, h, flags});
        }
    }
    return segments;
}
