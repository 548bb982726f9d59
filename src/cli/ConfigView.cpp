// SPDX-License-Identifier: MIT
#include "cli/ConfigView.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>

#include "cli/UnitText.h"
#include "datafile/IsoTime.h"
#include "device/TemperatureUnit.h"
#include "logger/Description.h"
#include "platform/TerminalText.h"
#include "logger/IntervalText.h"

namespace {

// Turns the logger's configuration record into named lines for people, a JSON object for programs,
// and a warning when its clock is off. ConfigLines and ConfigJson share the functions for unit,
// alarm, clock and description, so these read alike in both. ConfigLines leaves its values raw;
// AlignedLines passes them through TerminalText when it lays them out.
QString UnitName(int32_t unit) { return IsFahrenheit(unit) ? QStringLiteral("f") : QStringLiteral("c"); }
// The alarm is on at 0; a value other than 0 shows as off.
QString AlarmName(int32_t alarm) { return alarm == 0 ? QStringLiteral("on") : QStringLiteral("off"); }

// In seconds, inclusive: a clock 60 s off draws no warning, one 61 s off does.
constexpr int64_t kClockTolerance = 60;

// "2190 d 5 h 3 min 12 s", leaving out the parts that are 0.
QString DurationWords(int64_t seconds) {
    // Division and remainder pick out the parts: 93784 s gives 1, 2, 3 and 4, shown as days,
    // hours, minutes and seconds. 0 would give an empty text, but ClockWarning passes only
    // differences above its tolerance.
    const int64_t parts[] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
    const char *const units[] = {"d", "h", "min", "s"};
    QStringList words;
    for (int i = 0; i < 4; ++i)
        if (parts[i] != 0) words << WithUnit(QString::number(parts[i]), QLatin1String(units[i]));
    return words.join(QLatin1Char(' '));
}

}  // namespace

QString ClockText(uint32_t clock) {
    return QString::fromStdString(IsoTime(int64_t{clock}, false));  // unsigned: after 2038 too
}

std::optional<QString> ClockWarning(uint32_t clock, int64_t now) {
    // Negative when the logger is behind. The sign picks the wording further down, the absolute
    // value the duration.
    const int64_t difference = int64_t{clock} - now;
    if (std::abs(difference) <= kClockTolerance) return std::nullopt;
    return QStringLiteral(
               "warning: the logger's clock is %1 %2 this computer's; qm471-cli config set clock=now sets it")
        .arg(DurationWords(std::abs(difference)),
             difference < 0 ? QStringLiteral("behind") : QStringLiteral("ahead of"));
}

std::vector<std::pair<QString, QString>> ConfigLines(const LoggerConfigRecord &config) {
    // The limits are stored in the record's own unit, so they are labelled with it and not
    // converted.
    const QString degrees = DegreesUnit(IsFahrenheit(config.temperatureUnit));
    return {
        {QStringLiteral("description"), ShownDescription(config)},
        {QStringLiteral("clock"), ClockText(config.clock)},
        {QStringLiteral("interval"),
         QStringLiteral("%1 (%2)").arg(WithUnit(QString::number(config.intervalSeconds), QStringLiteral("s")),
                                       FormatInterval(config.intervalSeconds))},
        {QStringLiteral("unit"), UnitName(config.temperatureUnit)},
        {QStringLiteral("high-rh"), WithUnit(QString::number(config.highHumidityLimit), HumidityUnit())},
        {QStringLiteral("low-rh"), WithUnit(QString::number(config.lowHumidityLimit), HumidityUnit())},
        {QStringLiteral("high-temp"), WithUnit(QString::number(config.highTemperatureLimit), degrees)},
        {QStringLiteral("low-temp"), WithUnit(QString::number(config.lowTemperatureLimit), degrees)},
        {QStringLiteral("alarm"), AlarmName(config.alarmState)},
    };
}

QJsonObject ConfigJson(const LoggerConfigRecord &config, int64_t now) {
    // The casts to qint64 are needed because QJsonValue has no constructor for unsigned 32-bit
    // numbers. The temperature limits carry no unit of their own: a reader takes it from "unit".
    return {
        {QStringLiteral("description"), ShownDescription(config)},
        {QStringLiteral("clock"), ClockText(config.clock)},
        {QStringLiteral("clock-seconds"), static_cast<qint64>(config.clock)},
        {QStringLiteral("clock-difference-seconds"), static_cast<qint64>(int64_t{config.clock} - now)},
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
        text += (name + QLatin1Char(':')).leftJustified(width + 2) + TerminalText(value) + QLatin1Char('\n');
    return text;
}
