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

// The extremes of a piece of a segment, and its first sample outside the limits with its value.
struct PieceExtremes {
    StretchExtremes extremes;
    std::optional<uint32_t> outsideAt;
    float outsideValue = 0;
};

// The extremes of samples `piece` of a segment, one at a time: a loop without calls or stores.
// `samples` holds the piece, its first sample first.
template <float LoggerSample::*Value>
PieceExtremes ScanStretch(const LoggerSample *samples, SampleRange piece, ValueLimits limits) {
    std::size_t lowAt = 0, highAt = 0, outsideAt = piece.end - piece.first;
    const std::size_t count = piece.end - piece.first;
    float lowest = samples[0].*Value, highest = lowest;
    bool drawable = true;
    for (std::size_t k = 0; k < count; ++k) {
        const float v = samples[k].*Value;
        drawable &= Drawable<Value>(v);
        lowAt = v < lowest ? k : lowAt;
        lowest = v < lowest ? v : lowest;
        highAt = v > highest ? k : highAt;
        highest = v > highest ? v : highest;
        if (outsideAt == count && IsOutside(v, limits)) outsideAt = k;
    }
    PieceExtremes found{{lowest, highest, static_cast<uint32_t>(piece.first + lowAt),
                         static_cast<uint32_t>(piece.first + highAt), drawable, outsideAt != count},
                        std::nullopt};
    if (outsideAt != count) {
        found.outsideAt = static_cast<uint32_t>(piece.first + outsideAt);
        found.outsideValue = samples[outsideAt].*Value;
    }
    return found;
}

// The extremes of a stretch and of the one right after it, together: as a scan of both finds them,
// each first occurrence kept. Past a value that cannot be drawn they no longer matter.
void Join(StretchExtremes &earlier, const StretchExtremes &later) {
    if (later.low < earlier.low) earlier.low = later.low, earlier.lowAt = later.lowAt;
    if (later.high > earlier.high) earlier.high = later.high, earlier.highAt = later.highAt;
    earlier.outside = earlier.outside || later.outside;
    earlier.drawable = earlier.drawable && later.drawable;
}

template <float LoggerSample::*Value>
const StretchExtremes &Of(const ChartSummary::Stretch &stretch) {
    if constexpr (Value == &LoggerSample::temperatureC) return stretch.temperature;
    return stretch.humidity;
}

// A segment's samples, as the reader holds them, and from a summary its stretches.
class SegmentSamples {
public:
    SegmentSamples(const ChartSamples &samples, const DataSegment &segment,
                   const std::vector<ChartSummary::Stretch> *stretches)
        : m_samples(samples), m_first(segment.firstSample), m_stretches(stretches) {}

    // Samples `piece` of the segment, or nullptr when the reader does not hold them yet (the pass
    // then stays incomplete, and is made again once they are read).
    const LoggerSample *Of(SampleRange piece) const {
        const LoggerSample *samples = m_samples.Samples(m_first + piece.first, m_first + piece.end);
        if (!samples) m_missing = true;
        return samples;
    }
    const std::vector<ChartSummary::Stretch> *Stretches() const { return m_stretches; }
    bool Missing() const { return m_missing; }

private:
    const ChartSamples &m_samples;
    std::size_t m_first;
    const std::vector<ChartSummary::Stretch> *m_stretches;
    mutable bool m_missing = false;
};

// The extremes of a piece of a segment, scanned; none when its samples are not at hand.
template <float LoggerSample::*Value>
std::optional<PieceExtremes> Scan(const SegmentSamples &segment, SampleRange piece, ValueLimits limits) {
    const LoggerSample *samples = segment.Of(piece);
    if (!samples) return std::nullopt;
    return ScanStretch<Value>(samples, piece, limits);
}

// The extremes of a piece of a segment: the stretches it holds whole from the summary, the samples
// between them scanned. Where the piece lies outside the limits is looked for only when
// `wantOutside`, in the first part that holds such a value. None when samples it needs are not at
// hand.
template <float LoggerSample::*Value>
std::optional<PieceExtremes> PieceExtremesOf(const SegmentSamples &segment, SampleRange piece, ValueLimits limits,
                                             bool wantOutside) {
    const std::vector<ChartSummary::Stretch> *stretches = segment.Stretches();
    auto stretch = stretches ? std::lower_bound(stretches->begin(), stretches->end(), piece.first,
                                                [](const ChartSummary::Stretch &s, std::size_t at) {
                                                    return s.first < at;
                                                })
                             : std::vector<ChartSummary::Stretch>::const_iterator{};
    if (!stretches || stretch == stretches->end() || stretch->end > piece.end)
        return Scan<Value>(segment, piece, limits);
    std::optional<PieceExtremes> found;
    bool missing = false;
    const auto join = [&](const PieceExtremes &part) {
        if (!found) {
            found = part;
            return;
        }
        if (!found->outsideAt && part.outsideAt) found->outsideAt = part.outsideAt, found->outsideValue = part.outsideValue;
        Join(found->extremes, part.extremes);
    };
    const auto scan = [&](SampleRange part) {
        if (part.first == part.end) return;
        if (const std::optional<PieceExtremes> scanned = Scan<Value>(segment, part, limits))
            join(*scanned);
        else
            missing = true;
    };
    std::size_t at = piece.first;
    bool notedOutside = false;
    for (; stretch != stretches->end() && stretch->end <= piece.end && (!found || found->extremes.drawable);
         ++stretch) {
        scan({at, stretch->first});
        const StretchExtremes &whole = Of<Value>(*stretch);
        at = stretch->end;
        if (missing) {
            // The pass is made again once what is noted is read: only what that one needs is noted.
            if (!whole.drawable) {
                segment.Of(piece);  // drawn sample by sample then
                return std::nullopt;
            }
            if (wantOutside && whole.outside && !notedOutside) {
                segment.Of({stretch->first, stretch->end});
                notedOutside = true;
            }
            continue;
        }
        PieceExtremes part{whole, std::nullopt};
        // Where the first value outside lies, from the first stretch that holds one.
        if (wantOutside && whole.drawable && whole.outside && !(found && found->outsideAt)) {
            if (const std::optional<PieceExtremes> scanned = Scan<Value>(segment, {stretch->first, stretch->end}, limits))
                part = *scanned;
            else
                missing = true;
        }
        join(part);
    }
    if (missing || found->extremes.drawable) scan({at, piece.end});
    if (missing) return std::nullopt;
    return found;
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
    // the piece's lowest, highest and first sample outside `limits` can be drawn: those are found
    // first (PieceExtremesOf), the rest of the work done once for the piece.
    template <float LoggerSample::*Value>
    void AddPiece(const DataSegment &segment, const SegmentSamples &source, SampleRange piece, long long column,
                  long long markColumn, ValueLimits limits) {
        const auto time = [&segment](std::size_t k) { return static_cast<double>(segment.TimeOf(k)); };
        const std::optional<PieceExtremes> found =
            PieceExtremesOf<Value>(source, piece, limits, markColumn != m_lastMarkColumn);
        if (!found) return;
        const StretchExtremes &extremes = found->extremes;
        if (!extremes.drawable) {  // a value that cannot be drawn breaks the run: sample by sample
            const LoggerSample *samples = source.Of(piece);
            if (!samples) return;
            for (std::size_t k = piece.first; k < piece.end; ++k) {
                const float value = samples[k - piece.first].*Value;
                const float v = Drawable<Value>(value) ? value : kNotDrawn;
                Add(time(k), column, markColumn, v, IsOutside(v, limits));
            }
            return;
        }
        m_trace.range.low = std::min(m_trace.range.low, extremes.low);
        m_trace.range.high = std::max(m_trace.range.high, extremes.high);
        if (column != m_columnIndex) {
            m_column.FlushInto(m_run);
            m_columnIndex = column;
        }
        const ChartPoint lowPoint{time(extremes.lowAt), extremes.low}, highPoint{time(extremes.highAt), extremes.high};
        m_column.Add(extremes.lowAt <= extremes.highAt ? lowPoint : highPoint);
        m_column.Add(extremes.lowAt <= extremes.highAt ? highPoint : lowPoint);
        m_open = true;
        m_lastTime = time(piece.end - 1);
        if (found->outsideAt && markColumn != m_lastMarkColumn) {
            m_lastMarkColumn = markColumn;
            m_trace.marks.push_back({time(*found->outsideAt), found->outsideValue});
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

// Samples of a segment that lie in one column and one mark column: the trace works out the mapping
// once for each, not for every sample.
struct Piece {
    std::size_t segment;
    SampleRange samples;
    long long column;
    long long markColumn;
};

// The window's pieces, found by the mapping alone, in time order.
std::vector<Piece> PiecesOf(const std::vector<DataSegment> &segments, const TimeWindow &window, int markColumns) {
    const ColumnMap columns(window);
    const ColumnMap marks({window.first, window.last, markColumns});
    std::vector<Piece> pieces;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        const DataSegment &segment = segments[s];
        const SampleRange range = RangeInWindow(segment, window);
        for (std::size_t k = range.first; k < range.end;) {
            const double pieceStart = static_cast<double>(segment.TimeOf(k));
            const long long column = columns.Of(pieceStart);
            const long long markColumn = marks.Of(pieceStart);
            const std::size_t pieceEnd = std::min(ColumnEnd(segment, k, range.end, column, columns),
                                                  ColumnEnd(segment, k, range.end, markColumn, marks));
            pieces.push_back({s, {k, pieceEnd}, column, markColumn});
            k = pieceEnd;
        }
    }
    return pieces;
}

// The traces of the window's pieces, with a summary when there is one; `missing` tells whether
// samples they need were not at hand (the traces are then incomplete).
ChartTraces Trace(const ChartSamples &samples, const ChartSummary *summary, const TimeWindow &window,
                  const std::vector<Piece> &pieces, bool &missing) {
    const double columnWidth = ColumnMap(window).Width();
    TraceBuilder temperature(columnWidth);
    TraceBuilder humidity(columnWidth);
    missing = false;
    const std::vector<DataSegment> &segments = samples.Segments();
    for (std::size_t p = 0; p < pieces.size();) {
        const std::size_t s = pieces[p].segment;
        const DataSegment &segment = segments[s];
        const ValueLimits temperatureLimits = TemperatureLimitsOf(segment.header);
        const ValueLimits humidityLimits = HumidityLimitsOf(segment.header);
        const SegmentSamples source(samples, segment, summary ? &summary->segments[s] : nullptr);
        const double start = static_cast<double>(segment.TimeOf(pieces[p].samples.first));
        temperature.StartSegment(start);
        humidity.StartSegment(start);
        for (; p < pieces.size() && pieces[p].segment == s; ++p) {
            const Piece &piece = pieces[p];
            temperature.AddPiece<&LoggerSample::temperatureC>(segment, source, piece.samples, piece.column,
                                                              piece.markColumn, temperatureLimits);
            humidity.AddPiece<&LoggerSample::humidity>(segment, source, piece.samples, piece.column, piece.markColumn,
                                                       humidityLimits);
        }
        missing = missing || source.Missing();
    }
    return {temperature.Finish(), humidity.Finish(), true};
}

}  // namespace

bool HoldsOutside(const StretchExtremes &extremes, ValueLimits limits) {
    return extremes.drawable && (IsOutside(extremes.low, limits) || IsOutside(extremes.high, limits));
}

ChartTraces TraceWindow(const DataFileContent &content, const TimeWindow &window, int markColumns) {
    // A view of the caller's content, which outlives the call.
    const ContentSamples samples(std::shared_ptr<const DataFileContent>(&content, [](const DataFileContent *) {}));
    bool missing = false;
    return Trace(samples, nullptr, window, PiecesOf(content.segments, window, markColumns), missing);
}

ChartSummary SummarizeForChart(std::shared_ptr<const DataFileContent> content, std::size_t stretchSamples) {
    ChartSummary summary;
    stretchSamples = std::max<std::size_t>(stretchSamples, 1);
    for (const DataSegment &segment : content->segments) {
        const LoggerSample *samples = content->samples.data() + segment.firstSample;
        const ValueLimits temperatureLimits = TemperatureLimitsOf(segment.header);
        const ValueLimits humidityLimits = HumidityLimitsOf(segment.header);
        std::vector<ChartSummary::Stretch> &stretches = summary.segments.emplace_back();
        stretches.reserve((segment.SampleCount() + stretchSamples - 1) / stretchSamples);
        for (std::size_t first = 0; first < segment.SampleCount(); first += stretchSamples) {
            const SampleRange stretch{first, std::min(first + stretchSamples, segment.SampleCount())};
            stretches.push_back(
                {static_cast<uint32_t>(stretch.first), static_cast<uint32_t>(stretch.end),
                 ScanStretch<&LoggerSample::temperatureC>(samples + first, stretch, temperatureLimits).extremes,
                 ScanStretch<&LoggerSample::humidity>(samples + first, stretch, humidityLimits).extremes});
        }
    }
    summary.samples = std::make_shared<const ContentSamples>(std::move(content));
    return summary;
}

ChartTraces TraceWindow(const ChartSummary &summary, const TimeWindow &window, int markColumns) {
    // The same pieces in every pass.
    const std::vector<Piece> pieces = PiecesOf(summary.samples->Segments(), window, markColumns);
    for (;;) {
        bool missing = false;
        ChartTraces traces = Trace(*summary.samples, &summary, window, pieces, missing);
        if (!missing) return traces;
        if (!summary.samples->ReadNoted()) {
            traces.complete = false;
            return traces;
        }
    }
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
