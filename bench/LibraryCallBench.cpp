// One call of the emulated device library, loaded through the program's own loader, on the demo
// memory (842 records) and on a full one (65,536 records). A call should cost what the operation
// needs, not what the memory holds, so the two should take about the same time.
//
// BENCH_DEMO_STATE and BENCH_FULL_STATE name state folders prepared with qm471-emu; bench/run.sh
// makes them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "LibraryDevice.h"

namespace {

LibraryDevice &Library() {
    static LibraryDevice device(QM471_EXE_FOLDER "libRH_Temp.so");
    return device;
}

// Points the library at the memory `state.range(0)` names; it reads the variable at every call.
bool UseMemory(benchmark::State &state) {
    const char *folder = std::getenv(state.range(0) == 0 ? "BENCH_DEMO_STATE" : "BENCH_FULL_STATE");
    if (!folder || !Library().IsLoaded()) {
        state.SkipWithError("set BENCH_DEMO_STATE and BENCH_FULL_STATE; the library must load");
        return false;
    }
    setenv("QM471_EMU_STATE", folder, 1);
    return true;
}

// The calls run on an open logger, as they do while the program downloads or reads the sensor.
template <typename Call>
void OnOpenLogger(benchmark::State &state, Call call) {
    if (!UseMemory(state)) return;
    if (Library().LoggerOpen() == -1) {
        state.SkipWithError("the emulated logger does not open");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(call());
    Library().LoggerClose();
}

void BM_IsAttached(benchmark::State &state) {
    OnOpenLogger(state, [] { return Library().LoggerIsAttached(); });
}

void BM_GetRecordSize(benchmark::State &state) {
    uint32_t size = 0;
    OnOpenLogger(state, [&size] { return Library().LoggerGetRecordSize(&size); });
}

// One chunk of a download: 8 KiB, present in both memories.
void BM_ReadRecords(benchmark::State &state) {
    static uint8_t chunk[8192];
    OnOpenLogger(state, [] { return Library().LoggerReadRecords(chunk, 4096, sizeof chunk); });
}

void BM_ReadCurrent(benchmark::State &state) {
    float values[4] = {};
    OnOpenLogger(state, [&values] { return Library().LoggerReadCurrent(values); });
}

void Memories(benchmark::internal::Benchmark *benchmark) { benchmark->ArgName("full")->Arg(0)->Arg(1); }

BENCHMARK(BM_IsAttached)->Apply(Memories);
BENCHMARK(BM_GetRecordSize)->Apply(Memories);
BENCHMARK(BM_ReadRecords)->Apply(Memories);
BENCHMARK(BM_ReadCurrent)->Apply(Memories);

}  // namespace
