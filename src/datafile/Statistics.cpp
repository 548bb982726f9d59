// SPDX-License-Identifier: MIT
#include "datafile/Statistics.h"

#include <algorithm>
#include <cmath>

#include "datafile/AlarmLimits.h"

namespace {

// Added to get kelvin for the exponential and subtracted again from the result.
constexpr double kZeroCelsiusInKelvin = 273.15;

// Running mean and variance (Welford), steady over a full memory of close values.
class ValueAccumulator {
public:
    // The first value sets both minimum and maximum, so these tests must come before the count is
    // raised. Strict comparisons keep the earliest-added time of a repeated extreme. Callers
    // filter out invalid values first, as one NaN would spoil the mean for good.
    void Add(float value, int64_t time) {
        if (m_summary.count == 0 || value < m_summary.minimum) {
            m_summary.minimum = value;
            m_summary.minimumTime = time;
        }
        if (m_summary.count == 0 || value > m_summary.maximum) {
            m_summary.maximum = value;
            m_summary.maximumTime = time;
        }
        ++m_summary.count;
        // `delta` is taken from the old mean and the second factor from the new one, so the order
        // matters. For 20 then 22: delta is 2, the mean becomes 21 and m_squares grows by 2 * 1 =
        // 2.
        const double delta = value - m_summary.mean;
        m_summary.mean += delta / static_cast<double>(m_summary.count);
        m_squares += delta * (value - m_summary.mean);
    }

    ValueSummary Summary() const {
        ValueSummary summary = m_summary;
        // Divides by count - 1, the sample form: 20 and 22 give sqrt(2 / 1), about 1.41. A single
        // value has no spread to estimate and keeps the default.
        if (summary.count > 1)
            summary.standardDeviation = std::sqrt(m_squares / static_cast<double>(summary.count - 1));
        return summary;
    }

private:
    ValueSummary m_summary;
    // Sum of squared deviations from the current mean.
    double m_squares = 0;
};

// Only a lone sample can have an interval of 0 or less (it was never measured): it counts no time.
void CountAgainstLimits(LimitSummary &summary, float value, ValueLimits limits, int32_t interval) {
    interval = std::max(interval, 0);
    switch (SideOf(value, limits)) {
        case LimitSide::kAbove:
            ++summary.aboveCount;
            summary.aboveSeconds += interval;
            break;
        case LimitSide::kBelow:
            ++summary.belowCount;
            summary.belowSeconds += interval;
            break;
        case LimitSide::kInside:
            break;
    }
}

// Holds running sums over any number of segments; means and deviations are worked out only in
// Result, so Add can be called repeatedly before it.
class StatisticsAccumulator {
public:
    void Add(const DataFileContent &content, const DataSegment &segment) {
        const SegmentHeader &header = segment.header;
        if (segment.SampleCount() == 0) return;
        m_statistics.sampleCount += segment.SampleCount();
        const ValueLimits temperatureLimits = TemperatureLimitsOf(header);
        const ValueLimits humidityLimits = HumidityLimitsOf(header);
        for (std::size_t k = 0; k < segment.SampleCount(); ++k) {
            const LoggerSample &sample = content.samples[segment.firstSample + k];
            const int64_t time = segment.TimeOf(k);
            if (IsValidTemperature(sample.temperatureC)) {
                m_temperature.Add(sample.temperatureC, time);
                // Warmer samples weigh more in this sum of exponentials, so the kinetic mean lies
                // at or above the plain one. Result averages the sum and turns it back into a
                // temperature.
                m_kineticSum +=
                    std::exp(-kActivationEnergyOverGasConstant / (sample.temperatureC + kZeroCelsiusInKelvin));
                CountAgainstLimits(m_statistics.temperatureLimits, sample.temperatureC, temperatureLimits,
                                   header.interval);
            }
            if (IsValidHumidity(sample.humidity)) {
                m_humidity.Add(sample.humidity, time);
                CountAgainstLimits(m_statistics.humidityLimits, sample.humidity, humidityLimits, header.interval);
            }
        }
    }

    Statistics Result(const TimeSpan &span) const {
        Statistics statistics = m_statistics;
        statistics.firstTime = span.firstTime;
        statistics.lastTime = span.lastTime;
        statistics.interval = span.interval;
        statistics.temperatureC = m_temperature.Summary();
        statistics.humidity = m_humidity.Summary();
        if (statistics.temperatureC.count > 0) {
            // Divided by the valid temperatures, not by sampleCount, which also counts samples
            // with missing readings.
            const double meanFactor = m_kineticSum / static_cast<double>(statistics.temperatureC.count);
            // Inverts the exponential: samples all at one temperature give that temperature back.
            // If every term was 0, the logarithm is minus infinity and `kelvin` is 0, which the
            // check below rejects.
            const double kelvin = kActivationEnergyOverGasConstant / -std::log(meanFactor);
            // Valid temperatures all at absolute zero itself give no meaningful value.
            if (std::isfinite(kelvin) && kelvin > 0) statistics.meanKineticTemperatureC = kelvin - kZeroCelsiusInKelvin;
        }
        return statistics;
    }

private:
    Statistics m_statistics;
    ValueAccumulator m_temperature;
    ValueAccumulator m_humidity;
    double m_kineticSum = 0;
};

}  // namespace

TimeSpan SpanOf(std::span<const DataSegment> segments) {
    TimeSpan span;
    std::optional<int32_t> loneInterval;
    bool intervalsDiffer = false;
    bool any = false;
    for (const DataSegment &segment : segments) {
        if (segment.SampleCount() == 0) continue;
        // Within a segment time only grows: only a lone sample may have an interval of 0 or less.
        const int64_t first = segment.TimeOf(0);
        const int64_t last = segment.TimeOf(segment.SampleCount() - 1);
        // Minimum and maximum rather than first and last segment, since segments need not follow
        // one another in time.
        span.firstTime = any ? std::min(span.firstTime, first) : first;
        span.lastTime = any ? std::max(span.lastTime, last) : last;
        any = true;
        // A segment of one sample has no measured interval; it decides only when no other does.
        const int32_t interval = segment.header.interval;
        if (segment.SampleCount() == 1) {
            // Kept aside, because a lone sample's interval must not clash with a measured one.
            if (!loneInterval) loneInterval = interval;
        } else if (!span.interval && !intervalsDiffer) {
            span.interval = interval;
        } else if (span.interval != interval) {
            span.interval.reset();
            // Stays set, so that intervals of 60, 30 and 60 end with none instead of the third
            // segment bringing 60 back.
            intervalsDiffer = true;
        }
    }
    // Reached with no interval and no clash only when no segment held several samples; with no
    // samples at all it stays empty.
    if (!span.interval && !intervalsDiffer) span.interval = loneInterval;
    return span;
}

Statistics FileStatistics(const DataFileContent &content) {
    StatisticsAccumulator accumulator;
    for (const DataSegment &segment : content.segments) accumulator.Add(content, segment);
    return accumulator.Result(SpanOf(content.segments));
}

Statistics SegmentStatistics(const DataFileContent &content, std::size_t segment) {
    StatisticsAccumulator accumulator;
    // at() throws for an index out of range, before the subspan below is formed from it.
    accumulator.Add(content, content.segments.at(segment));
    return accumulator.Result(SpanOf(std::span(content.segments).subspan(segment, 1)));
}
