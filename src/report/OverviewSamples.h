// SPDX-License-Identifier: MIT
// A history from the archive drawn from its overview before its samples are read: the segments and
// every block's stretches the archive keeps, and the few samples a window needs where its pixel
// columns begin, read as the chart asks for them, in the view of the archive the overview holds.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "archive/HistoryOverview.h"
#include "report/ChartRuns.h"

class OverviewSamples final : public ChartSamples {
public:
    explicit OverviewSamples(std::shared_ptr<const HistoryOverview> overview) : m_overview(std::move(overview)) {}

    const std::vector<DataSegment> &Segments() const override { return m_overview->Outline().segments; }
    const LoggerSample *Samples(std::size_t first, std::size_t end) const override;
    bool ReadNoted() const override;

private:
    std::shared_ptr<const HistoryOverview> m_overview;
    // Samples read, by the index of the first of each stretch of them; the stretches lie apart.
    mutable std::map<std::size_t, std::vector<LoggerSample>> m_held;
    mutable std::vector<SampleRange> m_noted;
};

// The chart's summary of the history from the stretches the archive keeps: each that lies whole in
// one segment, placed in it.
ChartSummary SummaryOfOverview(std::shared_ptr<const HistoryOverview> overview);
