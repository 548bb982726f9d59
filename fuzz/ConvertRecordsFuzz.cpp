// SPDX-License-Identifier: MIT
// Arbitrary records under an arbitrary configuration: the conversion must take every whole record,
// in order, into segments that walk cleanly to the exact end of an exactly sized output, and the
// sample count must agree. The sample count must also stay inside any bytes it is given.
//
// Input: the first byte says how many of the following bytes fill the configuration record (the
// rest of it stays zero); everything after those is the raw download.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "convert/ConvertRecords.h"
#include "convert/Temperature.h"
#include "datafile/CountSamples.h"
#include "datafile/RawRecord.h"
#include "datafile/SegmentHeader.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

uint32_t Distance(int32_t interval, uint32_t step) {
    const int64_t difference = int64_t{std::bit_cast<int32_t>(static_cast<uint32_t>(interval) - step)};
    return static_cast<uint32_t>(difference < 0 ? -difference : difference);
}

uint32_t LimitBits(const LoggerConfigRecord &config, int32_t limit) {
    const float value = static_cast<float>(limit);
    return std::bit_cast<uint32_t>(config.temperatureUnit == 0 ? FahrenheitToCelsius(value) : value);
}

void CheckHeaderFromConfig(const SegmentHeader &header, const LoggerConfigRecord &config) {
    Require(header.descriptionMarker[0] == u' ' && header.descriptionMarker[1] == u' ');
    Require(std::equal(header.description.begin(), header.description.end(), std::begin(config.description)));
    Require(header.passThrough1 == config.passThrough1 && header.passThrough2 == config.passThrough2);
    Require(std::bit_cast<uint32_t>(header.highTemperatureLimitC) == LimitBits(config, config.highTemperatureLimit));
    Require(std::bit_cast<uint32_t>(header.lowTemperatureLimitC) == LimitBits(config, config.lowTemperatureLimit));
    Require(header.highHumidityLimit == config.highHumidityLimit);
    Require(header.lowHumidityLimit == config.lowHumidityLimit);
    Require(header.temperatureUnit == config.temperatureUnit);
}

void CheckConversion(std::span<const uint8_t> raw, const LoggerConfigRecord &config) {
    const std::vector<uint8_t> converted = ConvertRecords(raw, config);
    const std::span<const uint8_t> out(converted);
    const std::size_t records = raw.size() / kRawRecordSize;
    const auto stamp = [raw](std::size_t index) { return RecordTimeStamp(raw, index); };

    std::size_t position = 0;
    std::size_t record = 0;
    uint32_t index = 0;
    while (position < out.size()) {
        Require(out.size() - position >= kSegmentHeaderSize);
        const SegmentHeader header = ReadSegmentHeader(out.subspan(position).first<kSegmentHeaderSize>());
        position += kSegmentHeaderSize;
        CheckHeaderFromConfig(header, config);
        Require(header.segmentIndex == index++);
        Require(header.sampleCount >= 1 && header.sampleCount <= records - record);
        Require(header.startTime == stamp(record));
        const uint32_t firstStep = record + 1 < records ? stamp(record + 1) - stamp(record) : 0;
        Require(header.interval == std::bit_cast<int32_t>(firstStep));
        for (uint32_t k = 0; k < header.sampleCount; ++k, ++record) {
            // Steps inside a segment stray at most 1 from its interval.
            if (k > 0) Require(Distance(header.interval, stamp(record) - stamp(record - 1)) <= 1);
            Require(out.size() - position >= kSampleSize);
            const std::span<const uint8_t> sample = RecordSampleBytes(raw, record);
            Require(std::equal(sample.begin(), sample.end(), out.begin() + static_cast<std::ptrdiff_t>(position)));
            position += kSampleSize;
        }
        // A segment ends only at a step that strays more than 1, and only a last segment is a lone sample.
        if (record < records) {
            Require(header.sampleCount >= 2);
            Require(Distance(header.interval, stamp(record) - stamp(record - 1)) > 1);
        }
    }
    Require(record == records);
    Require(out.size() == index * kSegmentHeaderSize + records * kSampleSize);

    const SampleCount count = CountSamples(out);
    Require(count.length == out.size() && count.samples == records);
}

void CheckCountOfAnyBytes(std::span<const uint8_t> bytes) {
    const SampleCount count = CountSamples(bytes);
    Require(count.length <= bytes.size());
    Require(count.samples * kSampleSize <= count.length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::span<const uint8_t> input(data, size);
    if (input.empty()) return 0;
    const std::size_t configBytes = std::min({std::size_t{input[0]}, sizeof(LoggerConfigRecord), size - 1});
    LoggerConfigRecord config{};
    std::memcpy(&config, input.data() + 1, configBytes);
    const std::span<const uint8_t> raw = input.subspan(1 + configBytes);

    CheckConversion(raw, config);
    CheckCountOfAnyBytes(raw);
    return 0;
}
