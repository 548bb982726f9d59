#include "Recording.h"

#include <algorithm>

#include "ByteOrder.h"
#include "Sensor.h"

namespace {

float InConfiguredUnit(const LoggerConfigRecord &config, float temperatureC) {
    return config.temperatureUnit == 0 ? temperatureC * 9.0f / 5.0f + 32.0f : temperatureC;
}

void AppendRecord(LoggerState &state, const Reading &reading, uint32_t timeStamp) {
    uint8_t record[kRawRecordSize];
    StoreF32LE(record, reading.temperature);
    StoreF32LE(record + 4, reading.humidity);
    StoreU32LE(record + 8, AlarmFlags(state.config, reading.temperature, reading.humidity));
    StoreU32LE(record + 12, timeStamp);
    state.records.insert(state.records.end(), record, record + kRawRecordSize);
}

std::size_t RoomInRecords(const LoggerState &state) {
    const std::size_t capacityBytes = std::size_t{state.capacityRecords} * kRawRecordSize;
    return state.records.size() >= capacityBytes ? 0 : (capacityBytes - state.records.size()) / kRawRecordSize;
}

}  // namespace

uint32_t LoggerClockAt(const LoggerState &state, int64_t at) {
    return state.config.clock + static_cast<uint32_t>(at - state.clockSetAt);
}

uint32_t AlarmFlags(const LoggerConfigRecord &config, float temperatureC, float humidity) {
    if (config.alarmState != 0) return 0;
    const float temperature = InConfiguredUnit(config, temperatureC);
    uint32_t flags = 0;
    if (temperature > static_cast<float>(config.highTemperatureLimit) ||
        temperature < static_cast<float>(config.lowTemperatureLimit))
        flags |= 1u;
    if (humidity > static_cast<float>(config.highHumidityLimit) ||
        humidity < static_cast<float>(config.lowHumidityLimit))
        flags |= 2u;
    return flags;
}

void CatchUpRecording(LoggerState &state, int64_t now) {
    const uint32_t interval = state.config.intervalSeconds;
    if (interval == 0 || now <= state.recordingAnchor) return;
    const int64_t due = (now - state.recordingAnchor) / interval;
    const int64_t made = std::min<int64_t>(due, static_cast<int64_t>(RoomInRecords(state)));
    for (int64_t k = 1; k <= made; ++k) {
        const int64_t at = state.recordingAnchor + k * interval;
        AppendRecord(state, ReadSensor(state, at), LoggerClockAt(state, at));
    }
    // Samples that found the memory full are lost; the rhythm goes on.
    state.recordingAnchor += due * interval;
}

void GenerateRecords(LoggerState &state, uint32_t count, uint32_t interval, uint32_t start, int64_t now) {
    state.records.clear();
    state.records.reserve(std::size_t{count} * kRawRecordSize);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t timeStamp = start + k * interval;
        AppendRecord(state, ReadSensor(state, timeStamp), timeStamp);
    }
    state.recordingAnchor = now;
}

std::size_t WholeRecordCount(const LoggerState &state) { return state.records.size() / kRawRecordSize; }

std::optional<uint32_t> LastRecordTime(const LoggerState &state) {
    const std::size_t count = WholeRecordCount(state);
    if (count == 0) return std::nullopt;
    return LoadU32LE(state.records.data() + (count - 1) * kRawRecordSize + 12);
}
