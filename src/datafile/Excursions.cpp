// SPDX-License-Identifier: MIT
#include "datafile/Excursions.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "datafile/AlarmLimits.h"

namespace {

// One quantity's open run in the segment being walked.
class RunTracker {
public:
    // `above` and `below` are the kinds given to runs on either side; `flag` is the logger's own
    // alarm bit, which is counted but never decides where a run starts or ends.
    RunTracker(ExcursionKind above, ExcursionKind below, uint32_t flag)
        : m_above(above), m_below(below), m_flag(flag) {}

    // `value` is valid: outside its limits it extends or starts a run, inside them it ends one.
    void Add(float value, ValueLimits limits, const LoggerSample &sample, int64_t time, const DataSegment &segment,
             std::size_t segmentIndex, std::vector<Excursion> &out) {
        const LimitSide side = SideOf(value, limits);
        const bool above = side == LimitSide::kAbove;
        // A jump from above the high limit straight to below the low one closes the first run here
        // and opens another below, with no sample inside between them.
        if (m_run && (side == LimitSide::kInside || m_run->kind != (above ? m_above : m_below))) End(out);
        if (side == LimitSide::kInside) return;
        if (!m_run) {
            // The counts start at zero because the lines below add this first sample as they do
            // later ones.
            m_run = Excursion{above ? m_above : m_below, segmentIndex, time, time, 0, 0, value, time, 0};
        }
        Excursion &run = *m_run;
        run.lastTime = time;
        ++run.sampleCount;
        // With an interval of 60, three samples count 180 seconds, although lastTime - firstTime
        // is 120.
        run.seconds += std::max(segment.header.interval, 0);
        // The strict comparison keeps the time of the first sample to reach the extreme when later
        // ones equal it.
        if (above ? value > run.extreme : value < run.extreme) {
            run.extreme = value;
            run.extremeTime = time;
        }
        if (sample.flags & m_flag) ++run.flagged;
    }

    // Does nothing when no run is open, so it can be called at every missing reading.
    void End(std::vector<Excursion> &out) {
        if (m_run) out.push_back(*m_run);
        m_run.reset();
    }

private:
    ExcursionKind m_above, m_below;
    uint32_t m_flag;
    std::optional<Excursion> m_run;
};

}  // namespace

std::vector<Excursion> FindExcursions(const DataFileContent &content) {
    std::vector<Excursion> all, temperature, humidity;
    for (std::size_t s = 0; s < content.segments.size(); ++s) {
        const DataSegment &segment = content.segments[s];
        const SegmentHeader &header = segment.header;
        // Fresh trackers for each segment, so no run carries over into the next.
        RunTracker t(ExcursionKind::kAboveHighTemperature, ExcursionKind::kBelowLowTemperature, kTemperatureAlarmFlag);
        RunTracker h(ExcursionKind::kAboveHighHumidity, ExcursionKind::kBelowLowHumidity, kHumidityAlarmFlag);
        const ValueLimits temperatureLimits = TemperatureLimitsOf(header);
        const ValueLimits humidityLimits = HumidityLimitsOf(header);
        temperature.clear();
        humidity.clear();
        for (std::size_t k = 0; k < segment.SampleCount(); ++k) {
            const LoggerSample &sample = content.samples[segment.firstSample + k];
            const int64_t time = segment.TimeOf(k);
            if (IsValidTemperature(sample.temperatureC))
                t.Add(sample.temperatureC, temperatureLimits, sample, time, segment, s, temperature);
            else
                t.End(temperature);
            if (IsValidHumidity(sample.humidity))
                h.Add(sample.humidity, humidityLimits, sample, time, segment, s, humidity);
            else
                h.End(humidity);
        }
        // Closes runs still open at the last sample; without this they would be lost. Each list is
        // in sample order, which the merge relies on as order of start.
        t.End(temperature);
        h.End(humidity);
        // By start within the segment, temperature first where both start together.
        std::merge(temperature.begin(), temperature.end(), humidity.begin(), humidity.end(), std::back_inserter(all),
                   [](const Excursion &a, const Excursion &b) { return a.firstTime < b.firstTime; });
    }
    return all;
}
