// The conversion of a full receive buffer (1 MiB, 65,536 records) beside a plain copy of the same
// bytes, so its cost reads as a ratio to memcpy.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ByteOrder.h"
#include "ConvertRecords.h"
#include "RawRecord.h"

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

void BM_Memcpy(benchmark::State &state) {
    const std::vector<uint8_t> raw = FullDownload(false);
    std::vector<uint8_t> copy(raw.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), raw.data(), raw.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(raw.size()));
}
BENCHMARK(BM_Memcpy);

}  // namespace
