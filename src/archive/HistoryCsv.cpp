// SPDX-License-Identifier: MIT
#include "archive/HistoryCsv.h"

#include "archive/HistorySegments.h"

// Streams a history as CSV through one buffer: VisitHistory hands over each sample, its line is
// appended, and once the buffer reaches the part size `write` takes it and it is emptied.
HistoryCsvResult WriteHistoryCsv(const Archive &archive, int64_t loggerId, const HistoryPeriod &period,
                                 const CsvOptions &options, const std::function<bool(std::string_view)> &write) {
    HistoryCsvResult result;
    SegmentRule segments;
    std::size_t segment = 0;
    std::string part = CsvHeader(options);
    part.reserve(kHistoryCsvPartBytes + 256);
    result.problem = VisitHistory(archive, loggerId, period, [&](const HistorySample &sample) {
        if (segments.Add(sample.time, 1, *sample.source)) ++segment;
        AppendCsvLine(part, sample.time, segment, sample.values, options);
        ++result.samples;
        if (part.size() < kHistoryCsvPartBytes) return true;
        result.stopped = !write(part);
        part.clear();
        return !result.stopped;
    });
    // Sends what remains after the last sample. Counting samples keeps a header from going out
    // alone for an empty period.
    if (result.problem.isEmpty() && !result.stopped && result.samples > 0) result.stopped = !write(part);
    return result;
}
