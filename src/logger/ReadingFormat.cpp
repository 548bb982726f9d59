// SPDX-License-Identifier: MIT
#include "logger/ReadingFormat.h"

#include <cmath>

namespace {

constexpr double kScale = 100.0;
constexpr double kBatteryFull = 0.77;
constexpr double kBatteryEmpty = 0.2;
constexpr double kBatterySpan = kBatteryFull - kBatteryEmpty;

const QString kDegreesC = QStringLiteral("\u00B0C");
const QString kDegreesF = QStringLiteral("\u00B0F");
const QString kOutOfRange = QStringLiteral("Er1");

// Readings are taken in hundredths, kept in single precision as the logger's values are.
float Hundredths(float value) { return static_cast<float>(static_cast<double>(value) * kScale); }

QString OneDecimal(bool negative, int hundredths) {
    return (negative ? QStringLiteral("-") : QString()) + QString::number(hundredths / 100) + QLatin1Char('.') +
           QString::number((hundredths % 100) / 10);
}

}  // namespace

std::optional<ShownTemperature> ShowTemperature(float celsius, int32_t temperatureUnit) {
    // Keeping out what lies below absolute zero also keeps every conversion below within the range
    // of an int.
    if (!(celsius >= kAbsoluteZeroCelsius && celsius <= kHighestShownCelsius)) return std::nullopt;
    const float s = Hundredths(celsius);
    // The readings keep the main window's own reading of the field, exactly 1 for °C, where every
    // other reader follows IsFahrenheit: the two differ only for a value the program never writes.
    if (temperatureUnit == 1) {
        const int n = static_cast<int>(std::fabs(s));
        return ShownTemperature{OneDecimal(celsius < 0, n), kDegreesC};
    }
    const float fahrenheit = static_cast<float>(static_cast<double>(s) * 9 / 5 + 3200);
    const int m = std::abs(static_cast<int>(fahrenheit));
    return ShownTemperature{OneDecimal(fahrenheit < 0, m), kDegreesF};
}

QString FormatTemperature(float celsius, int32_t temperatureUnit) {
    const std::optional<ShownTemperature> shown = ShowTemperature(celsius, temperatureUnit);
    return shown ? shown->figure + shown->unit : kOutOfRange;
}

QString FormatHumidity(float humidity) {
    if (std::isnan(humidity)) return kOutOfRange;
    if (humidity >= 100.0) return QStringLiteral("100");
    if (humidity <= 0.0) return QStringLiteral("0");
    return OneDecimal(false, static_cast<int>(std::fabs(Hundredths(humidity))));
}

std::optional<int> BatteryGaugeFor(float battery, float &reference) {
    if (std::isnan(battery)) return std::nullopt;  // no value: the gauge stays where it is
    if (battery >= kBatteryFull) {
        reference = kBatteryFullReference;
        return 100;
    }
    if (battery >= reference) return std::nullopt;
    reference = battery;
    if (battery < kBatteryEmpty) return 0;
    return static_cast<int>((static_cast<double>(battery) - kBatteryEmpty) / kBatterySpan * 100);
}
