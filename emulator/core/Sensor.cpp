// SPDX-License-Identifier: MIT
#include "core/Sensor.h"

#include <cmath>
#include <numbers>

namespace {

// Computes readings from the state and the requested moment alone, so a sample can be worked out
// long after it was due. One cosine drives both values in opposite directions: 17 °C and 62 %RH at
// 04:00, 25 °C and 38 %RH twelve hours later.
constexpr double kDaySeconds = 86400.0;
constexpr double kColdestHour = 4.0;
constexpr double kBatteryFull = 0.80;
constexpr double kBatteryEmpty = 0.20;
// The battery loses about two thirds of its charge in three weeks.
constexpr double kBatteryTimeConstant = 21.0 * kDaySeconds;

double DayPhase(int64_t at) {
    const double sinceColdest = static_cast<double>(at) - kColdestHour * 3600.0;
    return 2.0 * std::numbers::pi * std::fmod(sinceColdest, kDaySeconds) / kDaySeconds;
}

float DrainedBattery(int64_t since, int64_t at) {
    // A moment before the battery went in counts as age 0, which keeps the charge from exceeding
    // full.
    const double age = at > since ? static_cast<double>(at - since) : 0.0;
    return static_cast<float>(kBatteryEmpty + (kBatteryFull - kBatteryEmpty) * std::exp(-age / kBatteryTimeConstant));
}

}  // namespace

Reading ReadSensor(const LoggerState &state, int64_t at) {
    const float battery = state.current.battery.value_or(DrainedBattery(state.batterySince, at));
    if (state.current.fixed) return {state.current.temperature, state.current.humidity, battery};
    const double phase = DayPhase(at);
    return {static_cast<float>(21.0 - 4.0 * std::cos(phase)), static_cast<float>(50.0 + 12.0 * std::cos(phase)),
            battery};
}
