// SPDX-License-Identifier: MIT
// One call of the emulated device library, loaded through the program's own loader, on the demo
// memory (842 records) and on a full one (65,536 records). A call should cost what the operation
// needs, not what the memory holds, so the two should take about the same time.
//
// BENCH_DEMO_STATE and BENCH_FULL_STATE name state folders prepared with qm471-emu; bench/run.sh
// makes them. BENCH_LIBRARY may name another library: the emulated logger's Windows RH_Temp.dll
// runs through the wine bridge, whose host keeps the QM471_EMU_STATE it started with, so only
// that memory can be measured there.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "BenchLibrary.h"
#include "device/LibraryFormat.h"

namespace {

bool InWineHost() {
    static const bool windows = InspectLibraryFile(BenchLibraryPath()) != LibraryFormat::Elf;
    return windows;
}

// Points the library at the memory `state.range(0)` names; the emulated library reads the variable
// at every call, the DLL in its host that variable as the host started with it.
bool UseMemory(benchmark::State &state) {
    const char *folder = std::getenv(state.range(0) == 0 ? "BENCH_DEMO_STATE" : "BENCH_FULL_STATE");
    if (!folder || BenchLibrary().HostReadiness() != LibraryDevice::Readiness::Ready) {
        state.SkipWithError("set BENCH_DEMO_STATE and BENCH_FULL_STATE; the library must load and answer");
        return false;
    }
    if (InWineHost()) {
        const char *started = std::getenv("QM471_EMU_STATE");
        if (started && std::string(started) == folder) return true;
        state.SkipWithError("the DLL's host started with another QM471_EMU_STATE than this memory");
        return false;
    }
    setenv("QM471_EMU_STATE", folder, 1);
    return true;
}

// The calls run on an open logger, as they do while the program downloads or reads the sensor.
template <typename Call>
void OnOpenLogger(benchmark::State &state, Call call) {
    if (!UseMemory(state)) return;
    if (BenchLibrary().LoggerOpen() == -1) {
        state.SkipWithError("the emulated logger does not open");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(call());
    BenchLibrary().LoggerClose();
}

void BM_IsAttached(benchmark::State &state) {
    OnOpenLogger(state, [] { return BenchLibrary().LoggerIsAttached(); });
}

void BM_GetRecordSize(benchmark::State &state) {
    uint32_t size = 0;
    OnOpenLogger(state, [&size] { return BenchLibrary().LoggerGetRecordSize(&size); });
}

// One chunk of a download: 8 KiB, present in both memories.
void BM_ReadRecords(benchmark::State &state) {
    static uint8_t chunk[8192];
    OnOpenLogger(state, [] { return BenchLibrary().LoggerReadRecords(chunk, 4096, sizeof chunk); });
}

// A read one byte over the largest chunk. The wine bridge's host refuses it without calling the DLL,
// so through the bridge this is the round trip alone, the bridge's share of every call.
void BM_RefusedRead(benchmark::State &state) {
    static uint8_t chunk[8193];
    OnOpenLogger(state, [] { return BenchLibrary().LoggerReadRecords(chunk, 4096, sizeof chunk); });
}

void BM_ReadCurrent(benchmark::State &state) {
    float values[4] = {};
    OnOpenLogger(state, [&values] { return BenchLibrary().LoggerReadCurrent(values); });
}

// Iterations are counted on wall time: a call through the wine bridge waits for its host, and on
// the calling thread's CPU time alone a repetition would run for many seconds.
void Memories(benchmark::internal::Benchmark *benchmark) { benchmark->ArgName("full")->Arg(0)->Arg(1)->UseRealTime(); }

BENCHMARK(BM_IsAttached)->Apply(Memories);
BENCHMARK(BM_GetRecordSize)->Apply(Memories);
BENCHMARK(BM_ReadRecords)->Apply(Memories);
BENCHMARK(BM_ReadCurrent)->Apply(Memories);
BENCHMARK(BM_RefusedRead)->ArgName("full")->Arg(1)->UseRealTime();

}  // namespace
