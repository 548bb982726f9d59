// SPDX-License-Identifier: MIT
// Excursions: each unbroken run of samples outside one alarm limit, the list an inspector asks for
// first. A run ends at the first sample back inside the limits, at a sample with no valid reading
// (nothing is known of it), and at the end of its segment (the logger was not recording between
// segments).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "datafile/DataFileReader.h"

enum class ExcursionKind { kAboveHighTemperature, kBelowLowTemperature, kAboveHighHumidity, kBelowLowHumidity };

struct Excursion {
    ExcursionKind kind;
    std::size_t segment = 0;  // its index in the file
    int64_t firstTime = 0;    // of its first and last sample, seconds since 1970 UTC
    int64_t lastTime = 0;
    std::size_t sampleCount = 0;
    // Each sample counts its segment's interval, as the statistics count time out of limits.
    int64_t seconds = 0;
    float extreme = 0;        // the highest value above a high limit, the lowest below a low one
    int64_t extremeTime = 0;  // when it was first reached
    std::size_t flagged = 0;  // samples of the run that carry the logger's alarm flag for the quantity
};

// Segment by segment in file order, by start within a segment (temperature first where both start
// together); a sample outside its limits for both quantities is in one excursion of each.
std::vector<Excursion> FindExcursions(const DataFileContent &content);
