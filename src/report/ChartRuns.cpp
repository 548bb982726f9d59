// SPDX-License-Identifier: MIT
#include "report/ChartRuns.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "datafile/AlarmLimits.h"

namespace {

constexpr float kNotDrawn = std::numeric_limits<float>::quiet_NaN();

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

// One past the last of the segment's samples from `k` (which lies in `column`) up to `end` that lie
// in `column`. Found by galloping then halving with the mapping itself, so a column of m samples
// costs about 2 log m mappings instead of m, and agrees with the mapping exactly.
std::size_t ColumnEnd(const DataSegment &segment, std::size_t k, std::size_t end, long long column,
                      const ColumnMap &columns) {
    const auto inColumn = [&](std::size_t i) { return columns.Of(static_cast<double>(segment.TimeOf(i))) == column; };
    std::size_t in = k;     // known to lie in the column
    std::size_t out = end;  // the end, or known to lie beyond the column
    for (std::size_t step = 1; in + step < end; step *= 2) {
        if (!inColumn(in + step)) {
            out = in + step;
            break;
        }
        in += step;
    }
    while (out - in > 1) {
        const std::size_t middle = in + (out - in) / 2;
        (inColumn(middle) ? in : out) = middle;
    }
    return out;
}

// Whether a value of the quantity `Value` is drawn: only a valid reading (LoggerSample.h) is.
template <float LoggerSample::*Value>
bool Drawable(float value) {
    if constexpr (Value == &LoggerSample::temperatureC) return IsValidTemperature(value);
    return IsValidHumidity(value);
}

// One quantity's trace, built sample by sample in time order.
class TraceBuilder {
public:
    explicit TraceBuilder(double columnWidth) : m_columnWidth(columnWidth) {}

    // A break narrower than a column could not be seen: the run goes on.
    void StartSegment(double time) {
        if (m_open && time - m_lastTime >= m_columnWidth) EndRun();
    }

    // Samples `piece` of `segment`, all in `column` and `markColumn`. Where all can be drawn, only
    // the piece's lowest, highest and first sample outside `limits` can be drawn: those are
    // found in a loop without calls or stores, the rest of the work done once for the piece.
    template <float LoggerSample::*Value>
    void AddPiece(const DataSegment &segment, const LoggerSample *samples, SampleRange piece, long long column,
                  long long markColumn, ValueLimits limits) {
        const auto time = [&segment](std::size_t k) { return static_cast<double>(segment.TimeOf(k)); };
        std::size_t lowAt = piece.first, highAt = piece.first, outsideAt = piece.end;
        float lowest = samples[piece.first].*Value, highest = lowest;
        bool finite = true;
        for (std::size_t k = piece.first; k < piece.end; ++k) {
            const float v = samples[k].*Value;
            finite &= Drawable<Value>(v);
            lowAt = v < lowest ? k : lowAt;
            lowest = v < lowest ? v : lowest;
            highAt = v > highest ? k : highAt;
            highest = v > highest ? v : highest;
            if (outsideAt == piece.end && IsOutside(v, limits)) outsideAt = k;
        }
        if (!finite) {  // a value that cannot be drawn breaks the run: sample by sample
            for (std::size_t k = piece.first; k < piece.end; ++k) {
                const float v = Drawable<Value>(samples[k].*Value) ? samples[k].*Value : kNotDrawn;
                Add(time(k), column, markColumn, v, IsOutside(v, limits));
            }
            return;
        }
        m_trace.range.low = std::min(m_trace.range.low, lowest);
        m_trace.range.high = std::max(m_trace.range.high, highest);
        if (column != m_columnIndex) {
            m_column.FlushInto(m_run);
            m_columnIndex = column;
        }
        const ChartPoint lowPoint{time(lowAt), lowest}, highPoint{time(highAt), highest};
        m_column.Add(lowAt <= highAt ? lowPoint : highPoint);
        m_column.Add(lowAt <= highAt ? highPoint : lowPoint);
        m_open = true;
        m_lastTime = time(piece.end - 1);
        if (outsideAt != piece.end && markColumn != m_lastMarkColumn) {
            m_lastMarkColumn = markColumn;
            m_trace.marks.push_back({time(outsideAt), samples[outsideAt].*Value});
        }
    }

    void Add(double time, long long column, long long markColumn, float value, bool outside) {
        if (!std::isfinite(value)) return EndRun();
        m_trace.range.low = std::min(m_trace.range.low, value);
        m_trace.range.high = std::max(m_trace.range.high, value);
        if (column != m_columnIndex) {
            m_column.FlushInto(m_run);
            m_columnIndex = column;
        }
        m_column.Add({time, value});
        m_open = true;
        m_lastTime = time;
        if (outside && markColumn != m_lastMarkColumn) {
            m_lastMarkColumn = markColumn;
            m_trace.marks.push_back({time, value});
        }
    }

    QuantityTrace Finish() {
        EndRun();
        return std::move(m_trace);
    }

private:
    void EndRun() {
        m_column.FlushInto(m_run);
        if (!m_run.empty()) m_trace.runs.push_back(std::move(m_run));
        m_run.clear();
        m_open = false;
    }

    double m_columnWidth;
    QuantityTrace m_trace;
    ChartRun m_run;
    Column m_column;
    long long m_columnIndex = std::numeric_limits<long long>::min();
    long long m_lastMarkColumn = std::numeric_limits<long long>::min();
    bool m_open = false;  // the run has points, some perhaps still in `m_column`
    double m_lastTime = 0;
};

}  // namespace

ChartTraces TraceWindow(const DataFileContent &content, const TimeWindow &window, int markColumns) {
    const ColumnMap columns(window);
    const ColumnMap marks({window.first, window.last, markColumns});
    TraceBuilder temperature(columns.Width());
    TraceBuilder humidity(columns.Width());
    for (const DataSegment &segment : content.segments) {
        const SampleRange range = RangeInWindow(segment, window);
        if (range.first == range.end) continue;
        const ValueLimits temperatureLimits = TemperatureLimitsOf(segment.header);
        const ValueLimits humidityLimits = HumidityLimitsOf(segment.header);
        const LoggerSample *samples = content.samples.data() + segment.firstSample;
        const double start = static_cast<double>(segment.TimeOf(range.first));
        temperature.StartSegment(start);
        humidity.StartSegment(start);
        // In pieces that lie in one column and one mark column, so the mapping is not worked out
        // for every sample.
        for (std::size_t k = range.first; k < range.end;) {
            const double pieceStart = static_cast<double>(segment.TimeOf(k));
            const long long column = columns.Of(pieceStart);
            const long long markColumn = marks.Of(pieceStart);
            const std::size_t pieceEnd = std::min(ColumnEnd(segment, k, range.end, column, columns),
                                                  ColumnEnd(segment, k, range.end, markColumn, marks));
            temperature.AddPiece<&LoggerSample::temperatureC>(segment, samples, {k, pieceEnd}, column, markColumn,
                                                              temperatureLimits);
            humidity.AddPiece<&LoggerSample::humidity>(segment, samples, {k, pieceEnd}, column, markColumn,
                                                       humidityLimits);
            k = pieceEnd;
        }
    }
    return {temperature.Finish(), humidity.Finish()};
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
