// SPDX-License-Identifier: MIT
#include "archive/HistoryMerge.h"

#include <algorithm>

// Walks candidates and held rows forward together, both by time, gathering in atTime what exists
// at the current time. Accepted candidates join it too, so a repeat within one batch adds nothing
// either.
HistoryMerge MergeIntoHistory(std::span<const SampleRow> candidates, std::span<const SampleRow> held) {
    HistoryMerge merge;
    merge.added.reserve(candidates.size());
    std::vector<SampleRow> atTime;  // what the history holds at the time being looked at
    auto next = held.begin();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const SampleRow &candidate = candidates[i];
        if (i == 0 || candidates[i - 1].time != candidate.time) {
            atTime.clear();
            while (next != held.end() && next->time < candidate.time) ++next;
            for (; next != held.end() && next->time == candidate.time; ++next) atTime.push_back(*next);
        }
        if (std::any_of(atTime.begin(), atTime.end(),
                        [&](const SampleRow &row) { return row.values == candidate.values; }))
            continue;
        SampleRow row = candidate;
        row.variant = 0;
        // With variants 0 and 1 at this time the new row becomes 2; with none it stays 0 and does
        // not count as differing.
        for (const SampleRow &other : atTime) row.variant = std::max(row.variant, other.variant + 1);
        if (row.variant > 0) ++merge.differing;
        atTime.push_back(row);
        merge.added.push_back(row);
    }
    return merge;
}
