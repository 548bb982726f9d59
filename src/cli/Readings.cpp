// SPDX-License-Identifier: MIT
#include "cli/Readings.h"

#include <cmath>

#include "cli/JsonNumber.h"
#include "cli/UnitText.h"
#include "device/LoggerReads.h"
#include "logger/ReadingFormat.h"

namespace {

// Reads one sample from the logger and writes it as window text or as JSON. The battery gauge and
// its reference belong to the caller, so a series of readings can carry them along, while the
// short ReadCurrent starts afresh on each call. Text and JSON both ask ShowTemperature whether a
// temperature can be shown, so they agree on when it is an error.
const QString kOutOfRange = QStringLiteral("Er1");

// Why the main window shows "Er1" for a temperature it does not show.
QString TemperatureProblem(float celsius) {
    // NaN has to be tested first: it compares false with any number and would otherwise be
    // reported as below absolute zero.
    if (std::isnan(celsius)) return QStringLiteral("the logger gave no temperature (Er1)");
    if (celsius > kHighestShownCelsius)
        return QStringLiteral("%1, above the highest temperature the logger shows, %2 (Er1)")
            .arg(WithUnit(QString::number(celsius), DegreesUnit(false)),
                 WithUnit(QString::number(kHighestShownCelsius, 'f', 1), DegreesUnit(false)));
    return QStringLiteral("%1, below absolute zero: a fault of the logger (Er1)")
        .arg(WithUnit(QString::number(celsius), DegreesUnit(false)));
}

}  // namespace

std::optional<Reading> ReadCurrent(Device &device, float &batteryReference, int &gauge) {
    CurrentValues values;
    if (ReadCurrentValues(device, values) != ReadOutcome::Read) return std::nullopt;
    // When BatteryGaugeFor gives no position, the gauge keeps the one the caller passed in.
    if (const std::optional<int> moved = BatteryGaugeFor(values.battery, batteryReference)) gauge = *moved;
    return Reading{values.celsius, values.humidity, gauge};
}

std::optional<Reading> ReadCurrent(Device &device) {
    float reference = kBatteryFullReference;
    int gauge = 0;
    return ReadCurrent(device, reference, gauge);
}

QString TemperatureText(float celsius, int32_t temperatureUnit) {
    const std::optional<ShownTemperature> shown = ShowTemperature(celsius, temperatureUnit);
    return shown ? WithUnit(shown->figure, shown->unit) : kOutOfRange;
}

QString HumidityText(float humidity) {
    const QString figure = FormatHumidity(humidity);
    // The error text stands alone, without a unit.
    return figure == kOutOfRange ? figure : WithUnit(figure, HumidityUnit());
}

QJsonObject ReadingJson(const Reading &reading) {
    QJsonObject object{{QStringLiteral("temperature-c"), JsonNumber(reading.celsius)},
                       {QStringLiteral("humidity-rh"), JsonNumber(reading.humidity)},
                       {QStringLiteral("battery"), reading.battery}};
    // JsonNumber gives null for non-finite values alone, so a finite temperature outside the shown
    // range is replaced by null here; insert overwrites the number stored above.
    if (!ShowTemperature(reading.celsius, 1)) {
        object.insert(QStringLiteral("temperature-c"), QJsonValue::Null);
        object.insert(QStringLiteral("temperature-error"), TemperatureProblem(reading.celsius));
    }
    // The value itself is already null through JsonNumber, so just the reason is added.
    if (!std::isfinite(reading.humidity))
        object.insert(QStringLiteral("humidity-error"), std::isnan(reading.humidity)
                                                            ? QStringLiteral("the logger gave no humidity (Er1)")
                                                            : QStringLiteral("the logger gave an infinite humidity"));
    return object;
}

QString ModelText(const LoggerConfigRecord &config) {
    QString text;
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned they fail the second.
    for (char c : config.modelCode) text += (c >= 0x20 && c < 0x7F) ? QLatin1Char(c) : QLatin1Char('?');
    return text;
}
