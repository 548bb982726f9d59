// SPDX-License-Identifier: MIT
#include "cli/AlertEvents.h"

#include <algorithm>

#include "datafile/LoggerSample.h"
#include "logger/ReadingFormat.h"

// Turns one observation per tick into alerts, which come only when something changes. Attached and
// Detached keep the detachment state, the start time and whether it was already alerted. Reading
// first ends a detachment, then passes each valid quantity to Follow, which moves that quantity's
// stored side and returns an alert only on a change. Because sides persist between calls, the
// ticks must be fed in time order to one tracker.
std::optional<Alert> AlertTracker::Follow(Side &side, float value, float low, float high, float margin,
                                          AlertLimit highLimit, AlertLimit lowLimit) {
    // Half the span caps the margin: limits of 5.0 and 5.5 give 0.25 instead of 0.5, so a value
    // between them can still count as back. Inverted limits give 0.
    margin = std::clamp((high - low) / 2, 0.0f, margin);
    Side next = SideOf(value, ValueLimits{low, high});
    // With a high limit of 8 and a margin of 0.5, a value that was above stays so at 7.8 and is
    // back at 7.5. A jump from above straight to below skips this test and alerts for the low
    // limit.
    if (next == Side::kInside && !((side == Side::kAbove && value <= high - margin) ||
                                   (side == Side::kBelow && value >= low + margin)))
        next = side;  // inside, but not yet by the margin
    if (next == side) return std::nullopt;
    // Kept before the overwrite, since the return alert names the limit that was left.
    const Side left = side;
    side = next;
    if (next == Side::kInside) return Alert{AlertEvent::kBackInLimits, left == Side::kAbove ? highLimit : lowLimit};
    return Alert{AlertEvent::kOutOfLimits, next == Side::kAbove ? highLimit : lowLimit};
}

std::vector<Alert> AlertTracker::Attached() {
    std::vector<Alert> alerts;
    if (m_detachedAlerted) alerts.push_back({AlertEvent::kReattached, std::nullopt});
    m_detachedSince.reset();
    m_detachedAlerted = false;
    return alerts;
}

std::vector<Alert> AlertTracker::Reading(float celsius, float humidity, const AlertLimits &limits) {
    std::vector<Alert> alerts = Attached();
    if (IsValidTemperature(celsius))
        if (const auto alert = Follow(m_temperature, celsius, limits.lowCelsius, limits.highCelsius, kBackInsideCelsius,
                                      AlertLimit::kHighTemperature, AlertLimit::kLowTemperature))
            alerts.push_back(*alert);
    if (IsValidHumidity(humidity))
        if (const auto alert = Follow(m_humidity, humidity, limits.lowHumidity, limits.highHumidity, kBackInsideHumidity,
                                      AlertLimit::kHighHumidity, AlertLimit::kLowHumidity))
            alerts.push_back(*alert);
    return alerts;
}

std::vector<Alert> AlertTracker::Detached(int64_t nowMs) {
    if (!m_detachedSince) m_detachedSince = nowMs;
    // Strictly more than the time, and once per detachment: with 60000 ms, a tick at exactly 60000
    // is silent and the next later one alerts.
    if (m_detachedAlerted || nowMs - *m_detachedSince <= m_detachedAfterMs) return {};
    m_detachedAlerted = true;
    return {{AlertEvent::kDetached, std::nullopt}};
}

bool IsReadTemperature(float celsius) { return ShowTemperature(celsius, 1).has_value(); }

const char *AlertEventName(AlertEvent event) {
    switch (event) {
    case AlertEvent::kOutOfLimits: return "out-of-limits";
    case AlertEvent::kBackInLimits: return "back-in-limits";
    case AlertEvent::kDetached: return "detached";
    case AlertEvent::kReattached: return "reattached";
    }
    return "";
}

const char *AlertLimitName(AlertLimit limit) {
    switch (limit) {
    case AlertLimit::kHighTemperature: return "high-temperature";
    case AlertLimit::kLowTemperature: return "low-temperature";
    case AlertLimit::kHighHumidity: return "high-humidity";
    case AlertLimit::kLowHumidity: return "low-humidity";
    }
    return "";
}
