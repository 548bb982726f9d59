// SPDX-License-Identifier: MIT
// Adding samples to a logger's history without ever replacing one: a sample the history holds with
// the same values adds nothing; one of other values at a time the history holds becomes the next
// variant there, kept beside the first.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "archive/SampleRows.h"

struct HistoryMerge {
    std::vector<SampleRow> added;  // with their variants, by time
    std::size_t differing = 0;     // of them, those kept beside a sample of other values
};

// `candidates` (their variants not read) by time, and at one time in the order they came;
// `held` the history's rows over the candidates' times, by time and variant.
HistoryMerge MergeIntoHistory(std::span<const SampleRow> candidates, std::span<const SampleRow> held);
