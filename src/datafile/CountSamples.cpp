// SPDX-License-Identifier: MIT
#include "datafile/CountSamples.h"

#include "datafile/SampleSize.h"
#include "datafile/SegmentHeader.h"

SampleCount CountSamples(std::span<const uint8_t> converted) {
    SampleCount count;
    uint32_t expectedIndex = 0;
    while (count.length < converted.size()) {
        const uint64_t remaining = converted.size() - count.length;
        if (remaining < kSegmentHeaderSize) break;
        const SegmentHeader header =
            ReadSegmentHeader(converted.subspan(count.length).first<kSegmentHeaderSize>());
        if (header.segmentIndex != expectedIndex) break;
        // 64 bits: a sample count near 2^32 must not wrap the length around.
        const uint64_t segmentLength = kSegmentHeaderSize + uint64_t{header.sampleCount} * kSampleSize;
        if (segmentLength > remaining) break;
        count.length += static_cast<std::size_t>(segmentLength);
        count.samples += header.sampleCount;
        ++expectedIndex;
    }
    return count;
}
