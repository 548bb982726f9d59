// SPDX-License-Identifier: MIT
// A logger's history read back as the segments of a data file, so that every program shows and
// exports it as it shows a file: samples from several downloads joined wherever the logger kept
// recording at one interval with the same description, limits and unit.
#pragma once

#include <cstdint>
#include <memory>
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

// The same, one sample at a time, for a reader that need not hold them all first.
class HistoryBuilder {
public:
    HistoryBuilder();
    HistoryBuilder(const HistoryBuilder &) = delete;
    HistoryBuilder &operator=(const HistoryBuilder &) = delete;
    ~HistoryBuilder();

    void Reserve(std::size_t samples) { m_content.samples.reserve(samples); }
    void Add(const HistorySample &sample);
    DataFileContent Finish();  // once

private:
    class Segments;
    DataFileContent m_content;
    std::unique_ptr<Segments> m_segments;
};
