// SPDX-License-Identifier: MIT
// The conversion of a full receive buffer (1 MiB, 65,536 records) beside a plain copy, so its cost
// reads as a ratio to memcpy.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "convert/ConvertRecords.h"
#include "datafile/ByteOrder.h"
#include "datafile/RawRecord.h"

namespace {

constexpr std::size_t kReceiveBufferSize = 1 << 20;

// Records 600 s apart; with `pairs`, a long pause after every second record, the most segments a
// download can make.
std::vector<uint8_t> FullDownload(bool pairs) {
    std::vector<uint8_t> raw(kReceiveBufferSize);
    uint32_t stamp = 1'700'000'000;
    for (std::size_t i = 0; i < raw.size() / kRawRecordSize; ++i) {
        const std::size_t record = i * kRawRecordSize;
        for (std::size_t j = 0; j < kSampleSize; ++j) raw[record + j] = static_cast<uint8_t>(i + j);
        write_u32le(raw, record + kTimeStampOffset, stamp);
        stamp += pairs && i % 2 == 1 ? 86'400 : 600;
    }
    return raw;
}

LoggerConfigRecord Config() {
    LoggerConfigRecord config{};  // Fahrenheit, so the limits go through the conversion
    config.highTemperatureLimit = 104;
    config.lowTemperatureLimit = 14;
    return config;
}

void BM_ConvertRecords(benchmark::State &state) {
    const std::vector<uint8_t> raw = FullDownload(state.range(0) != 0);
    const LoggerConfigRecord config = Config();
    for (auto _ : state) {
        std::vector<uint8_t> converted = ConvertRecords(raw, config);
        benchmark::DoNotOptimize(converted.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(raw.size()));
}
BENCHMARK(BM_ConvertRecords)->ArgName("pairs")->Arg(0)->Arg(1);

// The copy each conversion is measured against: the input's bytes for one segment, the output's
// size when a pause after every second record makes the output 3.4 times the input.
void BM_Memcpy(benchmark::State &state) {
    const bool pairs = state.range(0) != 0;
    const std::vector<uint8_t> raw = FullDownload(pairs);
    const std::size_t size = pairs ? ConvertRecords(raw, Config()).size() : raw.size();
    const std::vector<uint8_t> source(size, 0x5a);
    std::vector<uint8_t> copy(size);
    for (auto _ : state) {
        std::memcpy(copy.data(), source.data(), size);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_Memcpy)->ArgName("pairs")->Arg(0)->Arg(1);

}  // namespace
