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

// The index nearest below `k` within [0, last], NaN giving 0: a cast of a NaN or of a value
// beyond the target type would be undefined.
std::size_t IndexWithin(double k, std::size_t last) {
    if (!(k > 0)) return 0;
    if (k >= static_cast<double>(last)) return last;
    return static_cast<std::size_t>(k);
}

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
    range.first = IndexWithin(firstK, count - 1);
    range.end = IndexWithin(lastK, count - 1) + 1;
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
        : m_first(window.first),
          m_columns(std::max(window.columns, 1)),
          m_width((window.last - window.first) / m_columns) {}

    // Times beyond the window share the column just outside its edge; a window with ends that are
    // not numbers puts everything in one column.
    long long Of(double time) const {
        if (!(m_width > 0)) return 0;
        const double column = std::floor((time - m_first) / m_width);
        if (std::isnan(column)) return 0;
        return static_cast<long long>(std::clamp(column, -1.0, static_cast<double>(m_columns)));
    }
    double Width() const { return m_width; }

private:
    double m_first;
    int m_columns;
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

std::optional<SampleAt> NearestSample(const DataFileContent &content, double time) {
    if (std::isnan(time)) return std::nullopt;
    std::optional<SampleAt> nearest;
    double distance = std::numeric_limits<double>::infinity();
    double nearestTime = 0;
    for (const DataSegment &segment : content.segments) {
        if (segment.SampleCount() == 0) continue;
        const double interval = std::max(1, segment.header.interval);
        const double k = std::round((time - static_cast<double>(segment.TimeOf(0))) / interval);
        const std::size_t index = IndexWithin(k, segment.SampleCount() - 1);
        const double sampleTime = static_cast<double>(segment.TimeOf(index));
        const double d = std::abs(sampleTime - time);
        // Far off the file, distances round to equal: the sample further towards `time` wins.
        const bool further = time > nearestTime ? sampleTime > nearestTime : sampleTime < nearestTime;
        if (!nearest || d < distance || (d == distance && further)) {
            nearest = SampleAt{&segment, index};
            distance = d;
            nearestTime = sampleTime;
        }
    }
    return nearest;
}
