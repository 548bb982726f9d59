#include "ChartRuns.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The samples of a segment that the window needs: those inside it and one beyond each edge.
struct SampleRange {
    std::size_t first = 0;
    std::size_t end = 0;  // one past the last
};

SampleRange RangeInWindow(const DataSegment &segment, const TimeWindow &window) {
    const std::size_t count = segment.SampleCount();
    if (count == 0) return {};
    const double start = static_cast<double>(segment.TimeOf(0));
    const double interval = std::max(1, segment.header.interval);
    const double lastTime = static_cast<double>(segment.TimeOf(count - 1));
    if (lastTime < window.first - interval || start > window.last + interval) return {};
    const double firstK = std::floor((window.first - start) / interval);
    const double lastK = std::ceil((window.last - start) / interval);
    SampleRange range;
    range.first = static_cast<std::size_t>(std::clamp(firstK, 0.0, static_cast<double>(count - 1)));
    range.end = static_cast<std::size_t>(std::clamp(lastK, 0.0, static_cast<double>(count - 1))) + 1;
    return range;
}

// Collects the points of one column and gives back its lowest and highest, in time order: the
// stroke between them covers everything else the column holds.
class Column {
public:
    bool Empty() const { return m_count == 0; }

    void Add(ChartPoint point) {
        if (m_count == 0 || point.value < m_low.value) m_low = point;
        if (m_count == 0 || point.value > m_high.value) m_high = point;
        ++m_count;
    }

    void FlushInto(ChartRun &run) {
        if (m_count == 0) return;
        const bool lowFirst = m_low.time <= m_high.time;
        run.push_back(lowFirst ? m_low : m_high);
        if (m_low.time != m_high.time) run.push_back(lowFirst ? m_high : m_low);
        m_count = 0;
    }

private:
    ChartPoint m_low{}, m_high{};
    std::size_t m_count = 0;
};

class ColumnMap {
public:
    explicit ColumnMap(const TimeWindow &window)
        : m_first(window.first), m_width((window.last - window.first) / std::max(window.columns, 1)) {}

    long long Of(double time) const {
        if (!(m_width > 0)) return 0;
        return static_cast<long long>(std::floor((time - m_first) / m_width));
    }
    double Width() const { return m_width; }

private:
    double m_first;
    double m_width;
};

}  // namespace

std::vector<ChartRun> ChartRuns(const DataFileContent &content, const SampleValue &value, const TimeWindow &window) {
    const ColumnMap columns(window);
    std::vector<ChartRun> runs;
    ChartRun run;
    Column column;
    long long columnIndex = std::numeric_limits<long long>::min();
    bool open = false;  // a run has points, some perhaps still in `column`
    double lastTime = 0;
    const auto endRun = [&] {
        column.FlushInto(run);
        if (!run.empty()) runs.push_back(std::move(run));
        run.clear();
        open = false;
    };
    for (const DataSegment &segment : content.segments) {
        const SampleRange range = RangeInWindow(segment, window);
        if (range.first == range.end) continue;
        // A break narrower than a column could not be seen: the run goes on.
        if (open && static_cast<double>(segment.TimeOf(range.first)) - lastTime >= columns.Width()) endRun();
        for (std::size_t k = range.first; k < range.end; ++k) {
            const float v = value(content.samples[segment.firstSample + k]);
            if (!std::isfinite(v)) {
                endRun();
                continue;
            }
            const double time = static_cast<double>(segment.TimeOf(k));
            const long long index = columns.Of(time);
            if (index != columnIndex) {
                column.FlushInto(run);
                columnIndex = index;
            }
            column.Add({time, v});
            open = true;
            lastTime = time;
        }
    }
    endRun();
    return runs;
}

std::vector<ChartPoint> ChartMarkers(const DataFileContent &content, const SampleValue &value,
                                     const std::function<bool(const DataSegment &, const LoggerSample &)> &outside,
                                     const TimeWindow &window) {
    const ColumnMap columns(window);
    std::vector<ChartPoint> markers;
    long long lastColumn = std::numeric_limits<long long>::min();
    for (const DataSegment &segment : content.segments) {
        const SampleRange range = RangeInWindow(segment, window);
        for (std::size_t k = range.first; k < range.end; ++k) {
            const LoggerSample &sample = content.samples[segment.firstSample + k];
            const float v = value(sample);
            if (!std::isfinite(v) || !outside(segment, sample)) continue;
            const double time = static_cast<double>(segment.TimeOf(k));
            const long long index = columns.Of(time);
            if (index == lastColumn) continue;
            lastColumn = index;
            markers.push_back({time, v});
        }
    }
    return markers;
}
