// SPDX-License-Identifier: MIT
// When the watch alerts: a live reading leaving its limits or coming back, and the logger detached
// for longer than a set time or back after that. Pure logic, fed one observation per tick.
//
// Each quantity (temperature, humidity) is followed on its own. A reading is out once it lies
// beyond a limit (above the high one, below the low one: the rule of the chart program's
// excursions). It is back only once it lies inside by a margin, 0.5 °C or 1 %RH (never more than
// half the span between the limits), so that a reading hovering at a limit alerts once, not at
// every tick. A watch starts as if every reading were inside: one already out alerts at once. A
// reading the logger could not give (Er1) changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "datafile/AlarmLimits.h"

enum class AlertEvent { kOutOfLimits, kBackInLimits, kDetached, kReattached };
enum class AlertLimit { kHighTemperature, kLowTemperature, kHighHumidity, kLowHumidity };

struct AlertLimits {
    float lowCelsius = 0;
    float highCelsius = 0;
    float lowHumidity = 0;  // %RH
    float highHumidity = 0;
};

struct Alert {
    AlertEvent event;
    std::optional<AlertLimit> limit;  // for kOutOfLimits, the limit crossed; for kBackInLimits, the one left behind
    bool operator==(const Alert &) const = default;
};

constexpr float kBackInsideCelsius = 0.5f;
constexpr float kBackInsideHumidity = 1.0f;

class AlertTracker {
public:
    // `detachedAfterMs`: how long the logger must stay detached before it is alerted.
    explicit AlertTracker(int64_t detachedAfterMs) : m_detachedAfterMs(detachedAfterMs) {}

    // The logger is not attached at `nowMs` (a monotonic clock).
    std::vector<Alert> Detached(int64_t nowMs);
    // It is attached (whether or not it gave a reading): the end of a detachment.
    std::vector<Alert> Attached();
    // A reading of the attached logger. A temperature or humidity that is not a number, or not a
    // temperature (below absolute zero), changes nothing; one above the highest the logger shows
    // ("Er1") is above any high limit it can hold, so it alerts like any other.
    std::vector<Alert> Reading(float celsius, float humidity, const AlertLimits &limits);

private:
    using Side = LimitSide;  // out by the rule of the statistics and the excursions (AlarmLimits)
    // Moves `side` for a valid `value`; the alert when it changed.
    static std::optional<Alert> Follow(Side &side, float value, float low, float high, float margin,
                                       AlertLimit highLimit, AlertLimit lowLimit);

    int64_t m_detachedAfterMs;
    std::optional<int64_t> m_detachedSince;
    bool m_detachedAlerted = false;
    Side m_temperature = Side::kInside;
    Side m_humidity = Side::kInside;
};

// A temperature the logger gave: one the main window shows as a figure, not as "Er1" (no number,
// below absolute zero or above the highest it shows).
bool IsReadTemperature(float celsius);

// "out-of-limits", "back-in-limits", "detached", "reattached"
const char *AlertEventName(AlertEvent event);
// "high-temperature", "low-temperature", "high-humidity", "low-humidity"
const char *AlertLimitName(AlertLimit limit);
