// SPDX-License-Identifier: MIT
#include "archive/HistorySegments.h"

#include <bit>
#include <optional>

namespace {

// Joins samples into segments by comparing each one's source header and time with the segment
// being built. SegmentRule holds that state and says when a new segment opens; HistoryBuilder adds
// the sample values and mirrors the rule's header into its content. Samples must come in time
// order, and their source headers must stay in place meanwhile, since the rule remembers the last
// one by address.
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

}  // namespace

bool SegmentRule::Add(int64_t time, uint32_t count, const SegmentHeader &source) {
    const bool opens = !Continues(time, source);
    if (opens) {
        const uint32_t index = m_segment ? m_segment->segmentIndex + 1 : 0;
        // The whole header is copied for its settings, then the fields that place the segment are
        // replaced.
        m_segment = source;
        m_segment->startTime = static_cast<uint32_t>(time);
        m_segment->sampleCount = 0;
        m_segment->segmentIndex = index;
        m_interval = KnownInterval(source);
    }
    m_source = &source;
    // The rest of a stretch from one source segment continues its first sample at that interval.
    m_segment->sampleCount += count;
    // For 4 samples from 1000 at interval 60 this is 1180; a lone sample adds nothing, whatever
    // its header's interval. `count` must be at least 1, as count - 1 is unsigned.
    m_lastTime = time + int64_t{count - 1} * m_segment->interval;
    return opens;
}

bool SegmentRule::Continues(int64_t time, const SegmentHeader &source) {
    if (!m_segment) return false;
    // Settings compared once per source segment, not once per sample.
    if (&source != m_source && !SameSetting(*m_segment, source)) return false;
    const std::optional<int32_t> sourceInterval = KnownInterval(source);
    if (m_interval && sourceInterval && *m_interval != *sourceInterval) return false;
    // A lone sample at 1000 followed by one at 1060 from a source of interval 60 takes that
    // interval and continues. Two lone samples in a row have none, so the second opens a segment.
    const std::optional<int32_t> interval = m_interval ? m_interval : sourceInterval;
    if (!interval || time - m_lastTime != int64_t{*interval}) return false;
    m_interval = interval;
    m_segment->interval = *interval;
    return true;
}

void HistoryBuilder::Add(const HistorySample &sample) {
    // The segment's first sample index is the number of samples so far, so this comes before the
    // sample itself is added.
    if (m_rule.Add(sample.time, 1, *sample.source))
        m_content.segments.push_back({m_rule.Segment(), m_content.samples.size()});
    SegmentHeader &current = m_content.segments.back().header;
    current.sampleCount = m_rule.Segment().sampleCount;
    current.interval = m_rule.Segment().interval;
    m_content.samples.push_back(sample.values);
}

DataFileContent HistoryBuilder::Finish() {
    if (m_content.samples.empty()) m_content.problem = ReadProblem::kNoSamples;
    return std::move(m_content);
}

DataFileContent HistoryContent(std::span<const HistorySample> samples) {
    HistoryBuilder builder;
    for (const HistorySample &sample : samples) builder.Add(sample);
    return builder.Finish();
}
