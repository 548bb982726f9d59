#include "ConvertRecords.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "RawRecord.h"
#include "SegmentHeader.h"
#include "Temperature.h"

namespace {

struct SegmentPlan {
    std::size_t firstRecord;
    std::size_t recordCount;
    int32_t interval;
};

// How far a time step strays from the segment's interval, in wrap-around 32-bit arithmetic.
// Taken as unsigned so that a step half the range away counts as the gap it is.
uint32_t Deviation(int32_t interval, uint32_t step) {
    const uint32_t difference = static_cast<uint32_t>(interval) - step;
    return std::bit_cast<int32_t>(difference) < 0 ? 0u - difference : difference;
}

// Decides where segments start before anything is written, so the output can be sized exactly.
std::vector<SegmentPlan> PlanSegments(std::span<const uint8_t> raw, std::size_t recordCount) {
    const auto stamp = [raw](std::size_t index) { return RecordTimeStamp(raw, index); };
    std::vector<SegmentPlan> segments;
    const auto start = [&](std::size_t first) {
        // A segment opened by the last record has no second stamp to measure from.
        const uint32_t step = first + 1 < recordCount ? stamp(first + 1) - stamp(first) : 0;
        segments.push_back({first, 1, std::bit_cast<int32_t>(step)});
    };

    start(0);
    std::size_t i = 1;
    while (i < recordCount) {
        SegmentPlan &current = segments.back();
        ++current.recordCount;
        if (i + 1 == recordCount) break;
        if (Deviation(current.interval, stamp(i + 1) - stamp(i)) > 1) {
            // The record after a segment's first always joins it: its step is the interval.
            start(i + 1);
            i += 2;
        } else {
            i += 1;
        }
    }
    return segments;
}

SegmentHeader HeaderFromConfig(const LoggerConfigRecord &config) {
    const auto celsius = [&config](int32_t limit) {
        const float value = static_cast<float>(limit);
        return config.temperatureUnit == 0 ? FahrenheitToCelsius(value) : value;
    };
    SegmentHeader header;
    header.descriptionMarker = {u' ', u' '};
    std::copy(std::begin(config.description), std::end(config.description), header.description.begin());
    header.passThrough1 = config.passThrough1;
    header.passThrough2 = config.passThrough2;
    header.highTemperatureLimitC = celsius(config.highTemperatureLimit);
    header.lowTemperatureLimitC = celsius(config.lowTemperatureLimit);
    header.highHumidityLimit = config.highHumidityLimit;
    header.lowHumidityLimit = config.lowHumidityLimit;
    header.temperatureUnit = config.temperatureUnit;
    return header;
}

}  // namespace

std::vector<uint8_t> ConvertRecords(std::span<const uint8_t> raw, const LoggerConfigRecord &config) {
    const std::size_t recordCount = raw.size() / kRawRecordSize;
    if (recordCount == 0) return {};

    const std::vector<SegmentPlan> segments = PlanSegments(raw, recordCount);
    std::vector<uint8_t> converted(segments.size() * kSegmentHeaderSize + recordCount * kSampleSize);

    SegmentHeader header = HeaderFromConfig(config);
    const std::span<uint8_t> out(converted);
    std::size_t position = 0;
    for (std::size_t index = 0; index < segments.size(); ++index) {
        const SegmentPlan &segment = segments[index];
        // The logger reports its size in 32 bits, so counts of records and segments fit in 32 bits.
        header.startTime = RecordTimeStamp(raw, segment.firstRecord);
        header.interval = segment.interval;
        header.sampleCount = static_cast<uint32_t>(segment.recordCount);
        header.segmentIndex = static_cast<uint32_t>(index);
        WriteSegmentHeader(out.subspan(position).first<kSegmentHeaderSize>(), header);
        position += kSegmentHeaderSize;
        for (std::size_t record = segment.firstRecord; record < segment.firstRecord + segment.recordCount;
             ++record) {
            const std::span<const uint8_t> sample = RecordSampleBytes(raw, record);
            std::copy(sample.begin(), sample.end(), out.begin() + static_cast<std::ptrdiff_t>(position));
            position += kSampleSize;
        }
    }
    return converted;
}
