// SPDX-License-Identifier: MIT
#include "datafile/CountSamples.h"

#include "datafile/SegmentWalk.h"

// Adds up the header counts of the segments WalkSegments visits; the visitor accepts each one, so
// it is the walk that decides where counting ends.
SampleCount CountSamples(std::span<const uint8_t> converted) {
    SampleCount count;
    const SegmentWalk walk = WalkSegments(converted, [&count](const SegmentHeader &header, std::span<const uint8_t>) {
        count.samples += header.sampleCount;
        return true;
    });
    count.length = walk.length;
    return count;
}
