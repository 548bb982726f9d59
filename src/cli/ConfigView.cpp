// SPDX-License-Identifier: MIT
#include "cli/ConfigView.h"

#include <algorithm>

#include "datafile/IsoTime.h"
#include "device/TemperatureUnit.h"
#include "logger/Description.h"
#include "logger/IntervalText.h"

namespace {

QString UnitName(int32_t unit) { return IsFahrenheit(unit) ? QStringLiteral("f") : QStringLiteral("c"); }
QString AlarmName(int32_t alarm) { return alarm == 0 ? QStringLiteral("on") : QStringLiteral("off"); }

}  // namespace

QString ClockText(uint32_t clock) {
    return QString::fromStdString(IsoTime(int64_t{clock}, false));  // unsigned: after 2038 too
}

std::vector<std::pair<QString, QString>> ConfigLines(const LoggerConfigRecord &config) {
    const QString degrees = IsFahrenheit(config.temperatureUnit) ? QStringLiteral("\u00B0F") : QStringLiteral("\u00B0C");
    return {
        {QStringLiteral("description"), ShownDescription(config)},
        {QStringLiteral("clock"), ClockText(config.clock)},
        {QStringLiteral("interval"),
         QStringLiteral("%1 (%2)").arg(config.intervalSeconds).arg(FormatInterval(config.intervalSeconds))},
        {QStringLiteral("unit"), UnitName(config.temperatureUnit)},
        {QStringLiteral("high-rh"), QString::number(config.highHumidityLimit) + QStringLiteral(" %RH")},
        {QStringLiteral("low-rh"), QString::number(config.lowHumidityLimit) + QStringLiteral(" %RH")},
        {QStringLiteral("high-temp"), QString::number(config.highTemperatureLimit) + degrees},
        {QStringLiteral("low-temp"), QString::number(config.lowTemperatureLimit) + degrees},
        {QStringLiteral("alarm"), AlarmName(config.alarmState)},
    };
}

QJsonObject ConfigJson(const LoggerConfigRecord &config) {
    return {
        {QStringLiteral("description"), ShownDescription(config)},
        {QStringLiteral("clock"), ClockText(config.clock)},
        {QStringLiteral("clock-seconds"), static_cast<qint64>(config.clock)},
        {QStringLiteral("interval"), static_cast<qint64>(config.intervalSeconds)},
        {QStringLiteral("unit"), UnitName(config.temperatureUnit)},
        {QStringLiteral("high-rh"), config.highHumidityLimit},
        {QStringLiteral("low-rh"), config.lowHumidityLimit},
        {QStringLiteral("high-temp"), config.highTemperatureLimit},
        {QStringLiteral("low-temp"), config.lowTemperatureLimit},
        {QStringLiteral("alarm"), AlarmName(config.alarmState)},
    };
}

QString AlignedLines(const std::vector<std::pair<QString, QString>> &lines) {
    qsizetype width = 0;
    for (const auto &line : lines) width = std::max(width, line.first.size());
    QString text;
    for (const auto &[name, value] : lines)
        text += (name + QLatin1Char(':')).leftJustified(width + 2) + value + QLatin1Char('\n');
    return text;
}
