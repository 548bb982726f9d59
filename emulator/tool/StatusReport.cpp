// SPDX-License-Identifier: MIT
#include "tool/StatusReport.h"

#include <ctime>
#include <sstream>

#include "core/ConfigText.h"
#include "core/Recording.h"
#include "core/Sensor.h"
#include "core/StateText.h"

namespace {

// Builds the status text from a LoggerState and one moment, `now`. The small helpers turn single
// fields into words, and StatusReport puts them together line by line without changing the state.
// The logger's clock, the sensor reading and the emulator time all come from the same `now`, so
// the lines of one report agree with each other.
const char *YesNo(bool value) { return value ? "yes" : "no"; }

// Puts one space between items and gives "none" for an empty list, so the line has a value even
// then.
std::string Joined(const std::vector<std::string> &items) {
    std::string text;
    for (const auto &item : items) text += (text.empty() ? "" : " ") + item;
    return text.empty() ? "none" : text;
}

// Values other than 0 and 1 are shown as the number itself, so a record with an unexpected unit
// such as 7 stays visible as "7".
std::string UnitText(int32_t unit) { return unit == 1 ? "c" : unit == 0 ? "f" : std::to_string(unit); }
// Note the direction: 0 means on and 1 means off. Other values appear as numbers.
std::string AlarmText(int32_t alarm) { return alarm == 0 ? "on" : alarm == 1 ? "off" : std::to_string(alarm); }

std::string EraseText(const EraseProgress &erase) {
    return erase.active ? "erasing, " + std::to_string(erase.pollsLeft) + " polls before the final reply" : "idle";
}

// A frozen clock is reported as such whatever offset is stored.
std::string ClockText(const EmulatorClock &clock) {
    if (clock.frozenAt) return "frozen";
    return "running, offset " + std::to_string(clock.offsetSeconds) + " s from the real time";
}

}  // namespace

std::string TimeText(int64_t seconds) {
    const std::time_t at = static_cast<std::time_t>(seconds);
    std::tm fields{};
    // This text stays in place when gmtime_r fails, which it does when the year does not fit its
    // field. Otherwise it is overwritten, so 0 gives "0 (1970-01-01 00:00:00 UTC)".
    char date[64] = "out of range";
    if (gmtime_r(&at, &fields)) std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", &fields);
    return std::to_string(seconds) + " (" + date + ")";
}

std::string StatusReport(const LoggerState &state, int64_t now) {
    const LoggerConfigRecord &config = state.config;
    const Reading reading = ReadSensor(state, now);
    const auto lastRecord = LastRecordTime(state);
    // Bytes left over after the last whole record: 40 bytes of 16-byte records leave 8. The report
    // mentions them only when there are some.
    const std::size_t loose = state.records.Size() % kRawRecordSize;

    std::ostringstream out;
    // The current temperature is labelled C whatever the configured unit is, while the temperature
    // limits are printed as the bare numbers stored in the record.
    out << "plugged: " << YesNo(state.plugged) << "\n"
        << "open: " << YesNo(state.open) << "\n"
        << "model: " << ModelText(config) << "\n"
        << "marker: " << (HasDescriptionMarker(config) ? "YT" : "none") << "\n"
        << "description: " << DescriptionText(config) << "\n"
        << "clock: " << TimeText(LoggerClockAt(state, now)) << "\n"
        << "interval: " << config.intervalSeconds << "\n"
        << "unit: " << UnitText(config.temperatureUnit) << "\n"
        << "high-rh: " << config.highHumidityLimit << "\n"
        << "low-rh: " << config.lowHumidityLimit << "\n"
        << "high-temp: " << config.highTemperatureLimit << "\n"
        << "low-temp: " << config.lowTemperatureLimit << "\n"
        << "alarm: " << AlarmText(config.alarmState) << "\n"
        << "pass1: " << config.passThrough1 << "\n"
        << "pass2: " << config.passThrough2 << "\n"
        << "records: " << WholeRecordCount(state) << "\n"
        << "record bytes: " << state.records.Size()
        << (loose ? " (" + std::to_string(loose) + " after the last whole record)" : "") << "\n"
        << "capacity: " << state.capacityRecords << "\n"
        << "last record: " << (lastRecord ? TimeText(*lastRecord) : "none") << "\n"
        << "current: " << FloatText(reading.temperature) << " C, " << FloatText(reading.humidity) << " %RH, battery "
        << FloatText(reading.battery) << (state.current.fixed ? " (fixed)" : " (auto)") << "\n"
        << "erase: " << EraseText(state.erase) << "\n"
        << "faults: " << Joined(DescribeFaults(state.faults)) << "\n"
        << "trace: " << (state.trace ? "on" : "off") << "\n"
        << "emulator time: " << TimeText(now) << ", " << ClockText(state.clock) << "\n";
    return out.str();
}
