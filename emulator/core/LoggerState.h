// SPDX-License-Identifier: MIT
// Everything the emulated logger remembers between calls, in whichever process they come from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Faults.h"
#include "core/RecordMemory.h"
#include "datafile/RawRecord.h"
#include "device/LoggerConfig.h"

constexpr uint32_t kDefaultCapacityRecords = 65536;
// The largest memory the tool may give the logger: 16 MiB, far past the program's 1 MiB buffer.
constexpr uint32_t kMaxCapacityRecords = 1048576;

// Emulator times and clock offsets stay within this many seconds of 1970 either way (some 35,000
// years), so no sum or difference of them can overflow, whatever a state file says.
constexpr int64_t kTimeLimit = int64_t{1} << 40;

// Where the emulated logger's time comes from. Tests shift or stop it instead of sleeping.
struct EmulatorClock {
    int64_t offsetSeconds = 0;        // added to the real time
    std::optional<int64_t> frozenAt;  // when set, time stands still here
};

// Readings the sensor gives: a daily cycle unless the tool fixed them.
struct CurrentSetting {
    bool fixed = false;
    float temperature = 0.0f;      // °C
    float humidity = 0.0f;         // %RH
    std::optional<float> battery;  // unset: the battery drains by itself
};

struct EraseProgress {
    bool active = false;
    uint32_t pollsLeft = 0;  // polls still answered "1"
};

struct LoggerState {
    bool plugged = true;
    bool open = false;

    LoggerConfigRecord config{};
    int64_t clockSetAt = 0;  // emulator time at which config.clock was last set

    RecordMemory records;  // raw bytes, normally whole 16-byte records
    uint32_t capacityRecords = kDefaultCapacityRecords;
    int64_t recordingAnchor = 0;  // emulator time of the last record, or of the restart

    CurrentSetting current;
    int64_t batterySince = 0;  // emulator time a full battery went in

    EraseProgress erase;
    Faults faults;
    uint32_t recordReads = 0;  // record reads since unplug-after-reads was set

    bool trace = false;
    EmulatorClock clock;
};

// Pulling the plug ends the open session and any erase in progress.
inline void PullPlug(LoggerState &state) {
    state.plugged = false;
    state.open = false;
    state.erase = EraseProgress{};
}
