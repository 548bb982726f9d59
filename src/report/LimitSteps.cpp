// SPDX-License-Identifier: MIT
#include "report/LimitSteps.h"

#include <algorithm>
#include <utility>

namespace {

// Builds the points of a limit line between two times: it sorts the segments by start, finds the
// limit in force at the left edge, and adds two points for each change before the right edge.
// Input times are in seconds, those of the points in milliseconds.
constexpr double kMillisecondsPerSecond = 1000;

}  // namespace

QList<QPointF> LimitSteps(const std::vector<DataSegment> &segments, double from, double to,
                          const std::function<double(const SegmentHeader &)> &limit) {
    std::vector<std::pair<double, double>> starts;  // each segment's start and limit, in time order
    for (const DataSegment &segment : segments)
        starts.emplace_back(static_cast<double>(segment.header.startTime), limit(segment.header));
    std::stable_sort(starts.begin(), starts.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QPointF> points;
    if (starts.empty()) return points;
    std::size_t at = 0;  // the segment whose limit holds at `from`
    while (at + 1 < starts.size() && starts[at + 1].first <= from) ++at;
    double value = starts[at].second;
    points.append({from * kMillisecondsPerSecond, value});
    for (std::size_t next = at + 1; next < starts.size() && starts[next].first < to; ++next) {
        // An unchanged limit adds no points, so the line runs straight across such a boundary.
        if (starts[next].second == value) continue;
        const double step = starts[next].first * kMillisecondsPerSecond;
        value = starts[next].second;
        // A change from 8 to 10 at 500 s adds (500000, 8) and (500000, 10), which draws the
        // upright step.
        points.append({step, points.back().y()});
        points.append({step, value});
    }
    points.append({to * kMillisecondsPerSecond, value});
    return points;
}
