// SPDX-License-Identifier: MIT
#include "library/LoggerOperations.h"

#include <algorithm>

#include "core/Recording.h"
#include "core/Sensor.h"
#include "device/LoggerAbi.h"

namespace {

// Plays the logger's operations on a loaded state. Until Open has set the open flag, the reads,
// the configuration write and the erase answer with their failure value, as they do when a
// matching fault is set. An erase runs over several calls: StartErase sets a countdown, and
// EraseStatus runs it down and empties the records at the end. The caller passes the time in as
// now.
bool Covers(uint32_t offset, uint16_t count, uint32_t at) {
    // The end is exclusive and summed in 64 bits, so an offset near 2^32 cannot wrap: offset 100
    // with count 50 covers 100 to 149.
    return at >= offset && uint64_t{at} < uint64_t{offset} + count;
}

// Counts a record read for unplug-after-reads; the fault fires once and is gone.
void CountRecordRead(LoggerState &state) {
    if (!state.faults.unplugAfterReads) return;
    // With a limit of 3 the third read pulls the plug, but still delivers its bytes, since
    // ReadRecords copies them before it counts.
    if (++state.recordReads < *state.faults.unplugAfterReads) return;
    PullPlug(state);
    state.faults.unplugAfterReads.reset();
    state.recordReads = 0;
}

}  // namespace

int32_t IsAttached(const LoggerState &state) { return state.plugged ? 1 : 0; }

// A successful open answers 0, so a caller that takes 0 for failure shows its fault.
int32_t Open(LoggerState &state) {
    if (!state.plugged || state.faults.open) return -1;
    state.open = true;
    return 0;
}

int32_t Close(LoggerState &state) {
    state.open = false;
    return 1;
}

int32_t GetRecordSize(const LoggerState &state, uint32_t *dwRead) {
    if (!state.open || state.faults.recordSize || !dwRead) return 0;
    *dwRead = state.faults.reportSize.value_or(static_cast<uint32_t>(state.records.Size()));
    return 1;
}

uint16_t ReadRecords(LoggerState &state, uint8_t *destination, uint32_t offset, uint16_t count) {
    // A call refused here is not counted towards unplug-after-reads.
    if (!state.open || !destination || count == 0 || count > logger_abi::kMaxReadChunk) return 0;
    uint16_t delivered = 0;
    // A chunk that touches the failing byte delivers nothing, not even the bytes before it.
    const bool failed = state.faults.readFailAt && Covers(offset, count, *state.faults.readFailAt);
    const std::size_t size = state.records.Size();
    // An offset at or past the end delivers 0, and the check keeps size - offset from wrapping.
    if (!failed && offset < size) {
        // With size 100 and offset 96, a count of 8 gives 4 bytes; a short-read fault of 2 cuts
        // that to 2.
        std::size_t amount = std::min<std::size_t>(count, size - offset);
        if (state.faults.shortRead) amount = std::min<std::size_t>(amount, *state.faults.shortRead);
        state.records.Read(offset, {destination, amount});
        delivered = static_cast<uint16_t>(amount);
    }
    CountRecordRead(state);
    return delivered;
}

int32_t ReadCurrent(const LoggerState &state, int64_t now, float *values) {
    if (!state.open || state.faults.readCurrent || !values) return 0;
    const Reading reading = ReadSensor(state, now);
    values[0] = reading.temperature;
    values[1] = reading.humidity;
    values[2] = 0.0f;
    values[3] = reading.battery;
    return 1;
}

int32_t ReadConfig(const LoggerState &state, int64_t now, LoggerConfigRecord *config) {
    if (!state.open || state.faults.readConfig || !config) return 0;
    *config = state.config;
    // Only the caller's copy gets the clock as it stands at now; the state keeps the value last
    // written.
    config->clock = LoggerClockAt(state, now);
    return 1;
}

// The memory is kept; sampling starts over at the new interval from now.
int32_t WriteConfig(LoggerState &state, int64_t now, const LoggerConfigRecord *config) {
    if (!state.open || state.faults.writeConfig || !config) return 0;
    state.config = *config;
    state.clockSetAt = now;
    state.recordingAnchor = now;
    return 1;
}

int32_t StartErase(LoggerState &state) {
    if (!state.open || state.faults.eraseStart) return 0;
    state.erase = EraseProgress{true, state.faults.eraseSteps.value_or(kDefaultEraseSteps)};
    return 1;
}

char EraseStatus(LoggerState &state, int64_t now) {
    if (!state.open || !state.erase.active) return kEraseFailed;
    // With two steps the first two polls answer '1' and the third gives the final reply.
    if (state.erase.pollsLeft > 0) {
        --state.erase.pollsLeft;
        return '1';
    }
    state.erase = EraseProgress{};
    const char reply = state.faults.eraseReply.value_or('3');
    // Only a finished erase empties the memory; the logger then samples afresh from now.
    if (reply == '3') {
        state.records.Replace({});
        state.recordingAnchor = now;
    }
    return reply;
}
