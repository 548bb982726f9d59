// SPDX-License-Identifier: MIT
#include "archive/HistorySegments.h"

#include <bit>
#include <optional>

namespace {

// Turns a time-ordered stream of samples back into segments: each sample either extends the last
// segment or opens a new one, and its values go to the end of one shared sample list. The builder
// carries the last time, the last source header and the interval from one sample to the next, so
// samples must arrive in order. A header of fewer than two samples has no spacing to tell, so its
// interval counts as unknown and can be supplied by a neighbour.
std::optional<int32_t> KnownInterval(const SegmentHeader &header) {
    if (header.sampleCount < 2) return std::nullopt;
    return header.interval;
}

// Everything but where the segment lies; limits compared bit for bit, so a NaN limit equals itself.
bool SameSetting(const SegmentHeader &a, const SegmentHeader &b) {
    return a.descriptionMarker == b.descriptionMarker && a.description == b.description &&
           a.passThrough1 == b.passThrough1 && a.passThrough2 == b.passThrough2 &&
           std::bit_cast<uint32_t>(a.highTemperatureLimitC) == std::bit_cast<uint32_t>(b.highTemperatureLimitC) &&
           std::bit_cast<uint32_t>(a.lowTemperatureLimitC) == std::bit_cast<uint32_t>(b.lowTemperatureLimitC) &&
           a.highHumidityLimit == b.highHumidityLimit && a.lowHumidityLimit == b.lowHumidityLimit &&
           a.temperatureUnit == b.temperatureUnit;
}

class SegmentBuilder {
public:
    explicit SegmentBuilder(DataFileContent &content) : m_content(content) {}

    void Add(const HistorySample &sample) {
        if (!Continues(sample)) Open(sample);
        m_content.samples.push_back(sample.values);
        ++m_content.segments.back().header.sampleCount;
        m_lastTime = sample.time;
    }

private:
    bool Continues(const HistorySample &sample) {
        if (m_content.segments.empty()) return false;
        SegmentHeader &current = m_content.segments.back().header;
        // Settings compared once per source segment, not once per sample.
        if (sample.source != m_source && !SameSetting(current, *sample.source)) return false;
        m_source = sample.source;
        const std::optional<int32_t> sourceInterval = KnownInterval(*sample.source);
        if (m_interval && sourceInterval && *m_interval != *sourceInterval) return false;
        const std::optional<int32_t> interval = m_interval ? m_interval : sourceInterval;
        // With an interval of 600 and a last time of 1000, a sample at 1600 continues and one at
        // 1601 opens a segment.
        if (!interval || sample.time - m_lastTime != int64_t{*interval}) return false;
        m_interval = interval;
        // A segment opened from a lone sample's header gets its interval here, from the first
        // sample that continues it.
        current.interval = *interval;
        return true;
    }

    void Open(const HistorySample &sample) {
        SegmentHeader header = *sample.source;
        header.startTime = static_cast<uint32_t>(sample.time);
        // The source's count covers its own file; Add counts the samples that really land here,
        // starting with this one.
        header.sampleCount = 0;
        header.segmentIndex = static_cast<uint32_t>(m_content.segments.size());
        m_interval = KnownInterval(*sample.source);
        m_source = sample.source;
        // The segment begins where the sample list now ends, so this must run before Add appends
        // the values.
        m_content.segments.push_back({header, m_content.samples.size()});
    }

    DataFileContent &m_content;
    std::optional<int32_t> m_interval;        // of the current segment, once known
    const SegmentHeader *m_source = nullptr;  // a source whose settings the current segment has
    int64_t m_lastTime = 0;
};

}  // namespace

class HistoryBuilder::Segments : public SegmentBuilder {
    using SegmentBuilder::SegmentBuilder;
};

// The segments object keeps a reference to m_content, which is declared before it and so is built
// first and destroyed last.
HistoryBuilder::HistoryBuilder() : m_segments(std::make_unique<Segments>(m_content)) {}

HistoryBuilder::~HistoryBuilder() = default;

void HistoryBuilder::Add(const HistorySample &sample) { m_segments->Add(sample); }

DataFileContent HistoryBuilder::Finish() {
    if (m_content.samples.empty()) m_content.problem = ReadProblem::kNoSamples;
    // Moves the content out, leaving nothing dependable for a second call.
    return std::move(m_content);
}

DataFileContent HistoryContent(std::span<const HistorySample> samples) {
    HistoryBuilder builder;
    for (const HistorySample &sample : samples) builder.Add(sample);
    return builder.Finish();
}
