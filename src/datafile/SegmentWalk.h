// SPDX-License-Identifier: MIT
// The one walk along a data file's chain of segments: each whole segment, in index order, handed
// to the caller with its samples' bytes. Safe on any bytes: it never reads outside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "datafile/SampleSize.h"
#include "datafile/SegmentHeader.h"

enum class WalkEnd {
    kAllWhole,         // every byte belongs to a whole segment
    kCutShort,         // a header or its samples run past the end
    kIndexOutOfOrder,  // a segment's index is not the next one
    kRefused,          // the caller's `take` declined a segment
};

struct SegmentWalk {
    std::size_t length = 0;    // bytes of the whole segments taken, from the start
    std::size_t segments = 0;  // how many were taken
    WalkEnd end = WalkEnd::kAllWhole;
};

// `take(header, sampleBytes)` is called for each whole segment in order and returns whether to go
// on; the segment it declines is not counted. Inline: the reader decodes every sample of a file
// in `take`, and this loop is most of opening a full memory.
template <typename Take>
SegmentWalk WalkSegments(std::span<const uint8_t> bytes, Take &&take) {
    SegmentWalk walk;
    while (walk.length < bytes.size()) {
        const std::span<const uint8_t> rest = bytes.subspan(walk.length);
        if (rest.size() < kSegmentHeaderSize) {
            walk.end = WalkEnd::kCutShort;
            break;
        }
        const SegmentHeader header = ReadSegmentHeader(rest.first<kSegmentHeaderSize>());
        if (header.segmentIndex != walk.segments) {
            walk.end = WalkEnd::kIndexOutOfOrder;
            break;
        }
        // 64 bits: a sample count near 2^32 must not wrap the length around.
        const uint64_t sampleBytes = uint64_t{header.sampleCount} * kSampleSize;
        if (sampleBytes > rest.size() - kSegmentHeaderSize) {
            walk.end = WalkEnd::kCutShort;
            break;
        }
        if (!take(header, rest.subspan(kSegmentHeaderSize, static_cast<std::size_t>(sampleBytes)))) {
            walk.end = WalkEnd::kRefused;
            break;
        }
        walk.length += kSegmentHeaderSize + static_cast<std::size_t>(sampleBytes);
        ++walk.segments;
    }
    return walk;
}
