// SPDX-License-Identifier: MIT
#include "report/OverviewSamples.h"

#include <algorithm>

#include "archive/SqlStatements.h"

// Serves samples from a cache filled in two steps. Samples returns a pointer only when a single
// held stretch covers the whole request; otherwise it notes the range and returns null. ReadNoted
// then reads all noted ranges at once and merges them into the cache, and true from it means the
// request can be repeated. Merging erases the stretches it meets, so a pointer from Samples must
// not be kept across ReadNoted. SummaryOfOverview builds the chart's summary from stored extremes
// and attaches such a cache to it.
const LoggerSample *OverviewSamples::Samples(std::size_t first, std::size_t end) const {
    auto held = m_held.upper_bound(first);
    if (held != m_held.begin()) {
        --held;
        if (held->first + held->second.size() >= end) return held->second.data() + (first - held->first);
    }
    m_noted.push_back({first, end});
    return nullptr;
}

bool OverviewSamples::ReadNoted() const {
    if (m_noted.empty()) return false;
    // The stretches wanted, joined where they meet, and joined with those held that they meet.
    std::sort(m_noted.begin(), m_noted.end(),
              [](const SampleRange &a, const SampleRange &b) { return a.first < b.first; });
    std::vector<SampleRange> wanted;
    for (const SampleRange &range : m_noted) {
        if (!wanted.empty() && range.first <= wanted.back().end)
            wanted.back().end = std::max(wanted.back().end, range.end);
        else
            wanted.push_back(range);
    }
    // Cleared before the read, so after a failure nothing is retried until Samples notes the
    // ranges again.
    m_noted.clear();
    std::vector<LoggerSample> read;
    try {
        read = m_overview->ReadSamples(wanted);
    } catch (const ArchiveFailure &) {
        // The history's own read, under way, says what is wrong; nothing is drawn meanwhile.
        return false;
    }
    std::size_t at = 0;
    for (const SampleRange &range : wanted) {
        std::size_t first = range.first;
        std::size_t end = range.end;
        // The samples read are taken as lying end to end in the order of `wanted`: for ranges 10
        // to 30 and 50 to 60, ends excluded, the second begins at 20.
        const auto begin = read.begin() + static_cast<std::ptrdiff_t>(at);
        std::vector<LoggerSample> samples(begin, begin + static_cast<std::ptrdiff_t>(end - first));
        at += end - first;
        // Held stretches it meets become part of it.
        auto held = m_held.upper_bound(first);
        // upper_bound passes over a stretch starting at or before `first`; it is stepped back to
        // if it reaches `first`, even when it ends exactly there.
        if (held != m_held.begin() && std::prev(held)->first + std::prev(held)->second.size() >= first) --held;
        while (held != m_held.end() && held->first <= end) {
            const std::size_t heldEnd = held->first + held->second.size();
            // Only what sticks out of the new range is copied from the held stretch. With 10 to 20
            // read and 5 to 15 held, ends excluded, samples 5 to 9 go in front and `first` becomes
            // 5.
            if (held->first < first) {
                samples.insert(samples.begin(), held->second.begin(),
                               held->second.begin() + static_cast<std::ptrdiff_t>(first - held->first));
                first = held->first;
            }
            if (heldEnd > end) {
                samples.insert(samples.end(), held->second.end() - static_cast<std::ptrdiff_t>(heldEnd - end),
                               held->second.end());
                end = heldEnd;
            }
            held = m_held.erase(held);
        }
        m_held.emplace(first, std::move(samples));
    }
    return true;
}

ChartSummary SummaryOfOverview(std::shared_ptr<const HistoryOverview> overview) {
    ChartSummary summary;
    const std::vector<DataSegment> &segments = overview->Outline().segments;
    summary.segments.resize(segments.size());
    // `s` only moves forward, which relies on blocks and segments both coming in sample order.
    std::size_t s = 0;
    const auto place = [](const StoredExtremes &stored, std::size_t first, ValueLimits limits) {
        // The stored positions are offsets into the stretch; adding `first` makes them offsets
        // into the segment: 3 in a stretch starting at 200 becomes 203.
        StretchExtremes extremes{stored.low,
                                 stored.high,
                                 static_cast<uint32_t>(first + stored.lowAt),
                                 static_cast<uint32_t>(first + stored.highAt),
                                 stored.drawable,
                                 false};
        extremes.outside = HoldsOutside(extremes, limits);
        return extremes;
    };
    for (const HistoryOverview::Block &block : overview->Blocks()) {
        for (std::size_t k = 0; k < block.stretches.size(); ++k) {
            const std::size_t first = block.firstSample + k * kHistoryStretchRows;
            const std::size_t end = std::min(first + kHistoryStretchRows, block.firstSample + block.rows);
            while (s + 1 < segments.size() && segments[s + 1].firstSample <= first) ++s;
            const DataSegment &segment = segments[s];
            if (summary.segments[s].empty())
                summary.segments[s].reserve(segment.SampleCount() / kHistoryStretchRows + 2);
            // A stretch across segments is of no use: the samples there are read instead.
            if (first < segment.firstSample || end > segment.firstSample + segment.SampleCount()) continue;
            const std::size_t inSegment = first - segment.firstSample;
            const StoredStretch &stored = block.stretches[k];
            summary.segments[s].push_back({static_cast<uint32_t>(inSegment),
                                           static_cast<uint32_t>(end - segment.firstSample),
                                           place(stored.temperature, inSegment, TemperatureLimitsOf(segment.header)),
                                           place(stored.humidity, inSegment, HumidityLimitsOf(segment.header))});
        }
    }
    // The overview is moved only now, as the loop above still reads through it.
    summary.samples = std::make_shared<const OverviewSamples>(std::move(overview));
    return summary;
}
