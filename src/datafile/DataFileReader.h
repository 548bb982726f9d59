// SPDX-License-Identifier: MIT
// Reading a data file: its segments and their samples, decoded, with what was wrong with it.
// Safe on any bytes: a damaged file gives the whole segments before the damage and says why the
// reading stopped; it never reads outside the bytes it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "datafile/LoggerSample.h"
#include "datafile/SegmentHeader.h"

// A logger's full memory (1 MiB of 16-byte records) converts to at most 3.4 MiB: 12 bytes a sample
// and an 84-byte header for every second record, since every segment but the last holds two or
// more. Anything beyond this, over twice that, is no file of a logger's and is refused unread.
constexpr std::size_t kMaxDataFileBytes = std::size_t{8} << 20;

enum class ReadProblem {
    kNone,
    kCannotOpen,       // the file could not be read at all, or is too large to be one (systemError says why)
    kNotADataFile,     // the signature or marker is wrong
    kNoSamples,        // empty, the file header only, or segments without samples
    kCutShort,         // a segment's header or samples run past the end of the file
    kIndexOutOfOrder,  // a segment's index is not the next one: the chain stops there
    kBadInterval,      // a segment of several samples with an interval of 0 or less
};

struct DataSegment {
    SegmentHeader header;
    std::size_t firstSample = 0;  // index of its first sample in DataFileContent::samples

    std::size_t SampleCount() const { return header.sampleCount; }
    // Seconds since 1970-01-01 UTC of sample k; 64 bits, since the logger's clock is unsigned 32.
    int64_t TimeOf(std::size_t k) const {
        return int64_t{header.startTime} + static_cast<int64_t>(k) * header.interval;
    }
};

struct DataFileContent {
    std::vector<DataSegment> segments;  // the whole, readable segments, in file order
    std::vector<LoggerSample> samples;  // the samples of all of them, in file order
    ReadProblem problem = ReadProblem::kNone;
    std::size_t problemSegment = 0;  // with a segment problem: the index in file order of that segment
    std::string systemError;         // with kCannotOpen: the system's reason

    // Something to show: at least one sample. A problem with usable content is a warning.
    bool Usable() const { return !samples.empty(); }
};

DataFileContent ReadDataFile(std::span<const uint8_t> bytes);
// Reads a regular file only (a FIFO or a device is refused unopened), its signature before the
// rest, and never more than kMaxDataFileBytes.
DataFileContent ReadDataFileAt(const std::filesystem::path &path);

// One English sentence for a problem, for command-line tools and logs.
std::string ReadProblemText(const DataFileContent &content);
