// SPDX-License-Identifier: MIT
#include "logger/IntervalText.h"

namespace {

// Converts sampling intervals between typed text and whole seconds. ParseInterval splits the text
// into leading digits and a unit word, looks the word up in kUnits and accepts the product only
// within the header's limits. FormatInterval goes the other way, and what it writes for an
// interval in that range parses back to the same number. IntervalWords serves only
// IntervalRangeText, whose "minutes" and "seconds" are not words that kUnits holds.
struct Unit {
    const char *name;
    uint32_t seconds;
};

// The empty name matches a bare number, which then counts as seconds. Names must be lower case,
// since the typed unit is lowered before the comparison.
constexpr Unit kUnits[] = {{"", 1},        {"sec", 1},      {"min", 60},      {"hour", 3600},
                           {"hours", 3600}, {"heure", 3600}, {"heures", 3600}};

// "1 second", "15 minutes", "24 hours": in the largest unit that divides it.
QString IntervalWords(uint32_t seconds) {
    const auto words = [](uint32_t count, const char *one, const char *many) {
        return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
    };
    if (seconds != 0 && seconds % 3600 == 0) return words(seconds / 3600, "hour", "hours");
    if (seconds != 0 && seconds % 60 == 0) return words(seconds / 60, "minute", "minutes");
    return words(seconds, "second", "seconds");
}

}  // namespace

std::optional<uint32_t> ParseInterval(const QString &text) {
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && trimmed[digits] >= u'0' && trimmed[digits] <= u'9') ++digits;
    // Six digits already pass a day in seconds; more could only overflow.
    if (digits == 0 || digits > 6) return std::nullopt;
    const uint32_t count = trimmed.left(digits).toUInt();
    const QString unitName = trimmed.mid(digits).trimmed().toLower();
    for (const Unit &unit : kUnits) {
        if (unitName != QLatin1String(unit.name)) continue;
        // "25 Hours" gives 90000, above the 86400 limit, so nothing is returned; "0min" falls
        // below the lower one.
        const uint64_t seconds = uint64_t{count} * unit.seconds;
        if (seconds < kShortestInterval || seconds > kLongestInterval) return std::nullopt;
        return static_cast<uint32_t>(seconds);
    }
    return std::nullopt;
}

QString FormatInterval(uint32_t seconds) {
    // Zero divides evenly by everything, so without this test it would read "0hours" instead of
    // "0sec". 5400 is no whole number of hours and becomes "90min".
    if (seconds != 0 && seconds % 3600 == 0) {
        const uint32_t hours = seconds / 3600;
        return QString::number(hours) + (hours == 1 ? QStringLiteral("hour") : QStringLiteral("hours"));
    }
    if (seconds != 0 && seconds % 60 == 0) return QString::number(seconds / 60) + QStringLiteral("min");
    return QString::number(seconds) + QStringLiteral("sec");
}

QString IntervalRangeText() {
    return IntervalWords(kShortestInterval) + QStringLiteral(" to ") + IntervalWords(kLongestInterval);
}
