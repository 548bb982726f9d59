// SPDX-License-Identifier: MIT
#include "cli/IntervalInput.h"

#include <QRegularExpression>

#include "logger/IntervalText.h"

namespace {

// Turns typed interval text into seconds, and gives the wording for a refusal. ParseIntervalInput
// lowers the text, then takes a bare number as seconds or walks it part by part, looking each unit
// up in a fixed table and summing. A single part that does not fit refuses the whole text.
struct Unit {
    const char *name;
    uint32_t seconds;
};

// Names must be lower case letters a to z, since the input is lowered and the pattern captures
// nothing else.
constexpr Unit kUnits[] = {
    {"s", 1},       {"sec", 1},      {"secs", 1},     {"second", 1},    {"seconds", 1},
    {"seconde", 1}, {"secondes", 1}, {"m", 60},       {"min", 60},      {"mins", 60},
    {"minute", 60}, {"minutes", 60}, {"h", 3600},     {"hr", 3600},     {"hrs", 3600},
    {"hour", 3600}, {"hours", 3600}, {"heure", 3600}, {"heures", 3600}, {"d", 86400},
    {"day", 86400}, {"days", 86400}, {"j", 86400},    {"jour", 86400},  {"jours", 86400},
};

std::optional<uint32_t> UnitSeconds(const QString &name) {
    for (const Unit &unit : kUnits)
        if (name == QLatin1String(unit.name)) return unit.seconds;
    return std::nullopt;
}

}  // namespace

std::optional<uint32_t> ParseIntervalInput(const QString &text) {
    const QString input = text.trimmed().toLower();
    if (input.isEmpty()) return std::nullopt;
    // A whole number alone is seconds. Each part: at most six digits before and after the mark (a
    // day in seconds has five), then its unit.
    static const QRegularExpression seconds(QStringLiteral("^(\\d{1,6})$"));
    static const QRegularExpression part(QStringLiteral("\\s*(\\d{1,6})(?:[.,](\\d{1,6}))?\\s*([a-z]+)\\s*"));
    uint64_t total = 0;
    if (const QRegularExpressionMatch alone = seconds.match(input); alone.hasMatch()) {
        total = alone.captured(1).toUInt();
    } else {
        for (qsizetype at = 0; at < input.size();) {
            // Anchored at the offset, so stray text between parts is refused, not skipped. Each
            // match takes at least a digit and a letter, so the loop advances.
            const QRegularExpressionMatch match =
                part.match(input, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (!match.hasMatch()) return std::nullopt;
            const std::optional<uint32_t> unit = UnitSeconds(match.captured(3));
            if (!unit) return std::nullopt;
            // The fraction in whole seconds, or nothing: "0.5s" is not an interval the logger keeps.
            const QString fraction = match.captured(2);
            // For "1.5h" the scale is 10 and 5 * 3600 = 18000 divides evenly, adding 3600 + 1800 =
            // 5400; for "0.5s" 5 leaves a remainder and is refused.
            uint64_t scale = 1;
            for (qsizetype i = 0; i < fraction.size(); ++i) scale *= 10;
            const uint64_t fractionSeconds = fraction.toULongLong() * *unit;
            if (fractionSeconds % scale != 0) return std::nullopt;
            total += match.captured(1).toULongLong() * *unit + fractionSeconds / scale;
            if (total > kLongestInterval) return std::nullopt;
            at = match.capturedEnd();
        }
    }
    // The lower limit waits for the full sum, as one part alone may be below it.
    if (total < kShortestInterval || total > kLongestInterval) return std::nullopt;
    return static_cast<uint32_t>(total);
}

QString IntervalInputForms() {
    return QStringLiteral("an interval from ") + IntervalRangeText() +
           QStringLiteral(": seconds (90) or numbers with units (90s, 15m, 2h, 1 hour, 1h30m, 2 heures)");
}
