// SPDX-License-Identifier: MIT
#include "core/Recording.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/Sensor.h"
#include "datafile/ByteOrder.h"
#include "datafile/LoggerSample.h"

namespace {

// Turns sensor readings into raw records and works out late, from the emulator time that has
// passed, which ones are due. CatchUpRecording appends the samples since recordingAnchor and moves
// the anchor on, while GenerateRecords replaces the memory and restarts the anchor. Both build
// their records through Record, which stores the reading unconverted; only the alarm check uses
// the configured unit, where 21 °C becomes 69.8 for unit 0.
float InConfiguredUnit(const LoggerConfigRecord &config, float temperatureC) {
    return config.temperatureUnit == 0 ? temperatureC * 9.0f / 5.0f + 32.0f : temperatureC;
}

std::array<uint8_t, kRawRecordSize> Record(const LoggerConfigRecord &config, const Reading &reading,
                                           uint32_t timeStamp) {
    std::array<uint8_t, kRawRecordSize> record;
    EncodeLoggerSample(
        std::span(record).first<kSampleSize>(),
        {reading.temperature, reading.humidity, AlarmFlags(config, reading.temperature, reading.humidity)});
    write_u32le(record, kTimeStampOffset, timeStamp);
    return record;
}

std::size_t RoomInRecords(const LoggerState &state) {
    const std::size_t capacityBytes = std::size_t{state.capacityRecords} * kRawRecordSize;
    const std::size_t used = state.records.Size();
    // Memory already at or past its capacity must give 0, since the unsigned subtraction would
    // wrap. A remainder smaller than one record counts as no room.
    return used >= capacityBytes ? 0 : (capacityBytes - used) / kRawRecordSize;
}

}  // namespace

uint32_t LoggerClockAt(const LoggerState &state, int64_t at) {
    // The arithmetic wraps at 32 bits, so a moment 10 s before clockSetAt correctly gives the set
    // clock less 10.
    return state.config.clock + static_cast<uint32_t>(at - state.clockSetAt);
}

uint32_t AlarmFlags(const LoggerConfigRecord &config, float temperatureC, float humidity) {
    if (config.alarmState != 0) return 0;
    const float temperature = InConfiguredUnit(config, temperatureC);
    uint32_t flags = 0;
    // A value exactly on a limit raises no alarm: with a high limit of 30, 30.0 passes and 30.5
    // sets the flag.
    if (temperature > static_cast<float>(config.highTemperatureLimit) ||
        temperature < static_cast<float>(config.lowTemperatureLimit))
        flags |= kTemperatureAlarmFlag;
    if (humidity > static_cast<float>(config.highHumidityLimit) ||
        humidity < static_cast<float>(config.lowHumidityLimit))
        flags |= kHumidityAlarmFlag;
    return flags;
}

void CatchUpRecording(LoggerState &state, int64_t now) {
    const uint32_t interval = state.config.intervalSeconds;
    // A zero interval would divide by zero below, and a time at or before the anchor has nothing
    // due.
    if (interval == 0 || now <= state.recordingAnchor) return;
    // With the anchor at 1000, an interval of 300 and now at 1700, two samples are due, at 1300
    // and 1600. The anchor then moves to 1600 rather than 1700, so the odd 100 s count towards the
    // next sample.
    const int64_t due = (now - state.recordingAnchor) / interval;
    const int64_t made = std::min<int64_t>(due, static_cast<int64_t>(RoomInRecords(state)));
    for (int64_t k = 1; k <= made; ++k) {
        const int64_t at = state.recordingAnchor + k * interval;
        state.records.Append(Record(state.config, ReadSensor(state, at), LoggerClockAt(state, at)));
    }
    // Samples that found the memory full are lost; the rhythm goes on.
    state.recordingAnchor += due * interval;
}

void GenerateRecords(LoggerState &state, uint32_t count, uint32_t interval, uint32_t start, int64_t now) {
    std::vector<uint8_t> bytes;
    bytes.reserve(std::size_t{count} * kRawRecordSize);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t timeStamp = start + k * interval;
        // The stamp also serves as the sensor's time here, so the daily cycle follows the stamps
        // and not the emulator's clock.
        const auto record = Record(state.config, ReadSensor(state, timeStamp), timeStamp);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    state.records.Replace(std::move(bytes));
    state.recordingAnchor = now;
}

std::size_t WholeRecordCount(const LoggerState &state) { return state.records.Size() / kRawRecordSize; }

std::optional<uint32_t> LastRecordTime(const LoggerState &state) {
    const std::size_t count = WholeRecordCount(state);
    if (count == 0) return std::nullopt;
    std::array<uint8_t, 4> stamp;
    // The count is rounded down, so stray bytes after the last whole record are skipped.
    state.records.Read((count - 1) * kRawRecordSize + kTimeStampOffset, stamp);
    return read_u32le(stamp, 0);
}
