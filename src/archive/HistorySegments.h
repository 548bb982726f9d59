// SPDX-License-Identifier: MIT
// A logger's history read back as the segments of a data file, so that every program shows and
// exports it as it shows a file: samples from several downloads joined wherever the logger kept
// recording at one interval with the same description, limits and unit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "datafile/DataFileReader.h"

struct HistorySample {
    int64_t time = 0;
    LoggerSample values;
    const SegmentHeader *source = nullptr;  // the header of its segment in the file it came from
};

// `samples` in time order, one per time. A sample continues the segment before it when its source
// header agrees in everything but the four fields that place a segment (start, interval, count,
// index), both intervals are known and equal (a lone sample's source has none) and its time is one
// interval after the last; otherwise it opens a segment stamped from its source header. So every
// sample's TimeOf is its own time, and one file read back whole gives that file's segments.
DataFileContent HistoryContent(std::span<const HistorySample> samples);

// Where the segments of HistoryContent begin, decided as samples come, without holding them.
class SegmentRule {
public:
    // Adds `count` samples from `time` on, one after another in one source segment (so at its
    // interval when more than one); true when they open a segment.
    bool Add(int64_t time, uint32_t count, const SegmentHeader &source);
    // The segment being built: stamped from its first source, with its start, interval, count
    // and index (from 0). Only after an Add.
    const SegmentHeader &Segment() const { return *m_segment; }

private:
    bool Continues(int64_t time, const SegmentHeader &source);

    std::optional<SegmentHeader> m_segment;
    std::optional<int32_t> m_interval;        // of the current segment, once known
    const SegmentHeader *m_source = nullptr;  // a source whose settings the current segment has
    int64_t m_lastTime = 0;
};

// HistoryContent one sample at a time, for a reader that need not hold them all first.
class HistoryBuilder {
public:
    void Reserve(std::size_t samples) { m_content.samples.reserve(samples); }
    void Add(const HistorySample &sample);
    DataFileContent Finish();  // once

private:
    DataFileContent m_content;
    SegmentRule m_rule;
};
