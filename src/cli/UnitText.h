// SPDX-License-Identifier: MIT
// A value with its unit, written one way wherever qm471-cli prints one, as the chart program
// writes them: "22.4 °C", "45.6 %RH", "52 %", "300 s".
#pragma once

#include <QString>

inline QString WithUnit(const QString &value, const QString &unit) { return value + QLatin1Char(' ') + unit; }

inline QString DegreesUnit(bool fahrenheit) {
    return fahrenheit ? QStringLiteral("\u00B0F") : QStringLiteral("\u00B0C");
}
inline QString HumidityUnit() { return QStringLiteral("%RH"); }
