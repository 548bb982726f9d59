// SPDX-License-Identifier: MIT
// Limit lines through segments whose limits change: each limit drawn while it held.
#include <gtest/gtest.h>

#include <vector>

#include "report/LimitSteps.h"
#include "support/CaseName.h"

namespace {

// Checks LimitSteps against a table of segments, a time window and the points of the line expected
// from them. Segment builds the input and sets only the header fields a case needs, and the one
// parameterized test passes a callback that picks the high humidity limit out of each header.
// Window bounds go in as seconds and points come out in milliseconds, so a window from 900 begins
// at x = 900e3.
DataSegment Segment(uint32_t start, int32_t highHumidity) {
    DataSegment segment;
    segment.header.startTime = start;
    segment.header.interval = 60;
    segment.header.sampleCount = 10;
    segment.header.highHumidityLimit = highHumidity;
    return segment;
}

struct Case {
    const char *name;
    std::vector<DataSegment> segments;
    double from;
    double to;
    // In drawing order. A change of limit takes two points at the same x, the old value first, as
    // in (5000e3, 70) then (5000e3, 80).
    QList<QPointF> points;  // x in milliseconds
};

// The line fills the window even before the first segment: from = 900 takes the 70 of the segment
// that starts at 1000.
const Case kCases[] = {
    {"one segment: a line across the window", {Segment(1000, 70)}, 900, 2000, {{900e3, 70}, {2000e3, 70}}},
    {"equal limits stay one line", {Segment(1000, 70), Segment(5000, 70)}, 900, 6000, {{900e3, 70}, {6000e3, 70}}},
    {"a change steps where its segment starts",
     {Segment(1000, 70), Segment(5000, 80)},
     900,
     6000,
     {{900e3, 70}, {5000e3, 70}, {5000e3, 80}, {6000e3, 80}}},
    {"segments out of file order are taken in time order",
     {Segment(5000, 80), Segment(1000, 70)},
     900,
     6000,
     {{900e3, 70}, {5000e3, 70}, {5000e3, 80}, {6000e3, 80}}},
    {"a window after a change starts at the later limit",
     {Segment(1000, 70), Segment(5000, 80), Segment(9000, 60)},
     5500,
     8000,
     {{5500e3, 80}, {8000e3, 80}}},
    {"a window that ends before a change leaves it out",
     {Segment(1000, 70), Segment(5000, 80)},
     1000,
     5000,
     {{1000e3, 70}, {5000e3, 70}}},
    {"no segments, no line", {}, 0, 100, {}},
};

class LimitStepsCase : public testing::TestWithParam<Case> {};

TEST_P(LimitStepsCase, DrawsEachLimitWhileItHeld) {
    const Case &c = GetParam();
    EXPECT_EQ(LimitSteps(c.segments, c.from, c.to,
                         [](const SegmentHeader &header) { return static_cast<double>(header.highHumidityLimit); }),
              c.points);
}

INSTANTIATE_TEST_SUITE_P(Cases, LimitStepsCase, testing::ValuesIn(kCases),
                         [](const auto &info) { return CaseName(info.param.name); });

}  // namespace
