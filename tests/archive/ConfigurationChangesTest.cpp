// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <functional>

#include "archive/AuditEvents.h"
#include "logger/Description.h"

namespace {

// The state each case starts from. The braces zero the record, so fields not set here are equal
// before and after. As the cases below show, unit 1 is C and 0 is F, and alarm state 0 is on.
LoggerConfigRecord Before() {
    LoggerConfigRecord config{};
    std::copy_n("QM471", 5, config.modelCode);
    StoreDescription(config, QStringLiteral("Fridge 1"));
    config.clock = 1797235200;
    config.intervalSeconds = 60;
    config.temperatureUnit = 1;
    config.highTemperatureLimit = 8;
    config.lowTemperatureLimit = 2;
    config.highHumidityLimit = 70;
    config.lowHumidityLimit = 30;
    config.alarmState = 0;
    return config;
}

// Each call changes a fresh copy, so no case sees another's changes. QJsonObject keeps its keys
// sorted, which is why the expected fields stand in alphabetical order.
QString Changes(const std::function<void(LoggerConfigRecord &)> &change) {
    LoggerConfigRecord after = Before();
    change(after);
    return QString::fromUtf8(QJsonDocument(ConfigurationChanges(Before(), after)).toJson(QJsonDocument::Compact));
}

TEST(ConfigurationChanges, NamesEachChangedFieldWithItsOldAndNewValue) {
    struct Case {
        std::function<void(LoggerConfigRecord &)> change;
        const char *changes;
    };
    // The longer description is expected without its last character: the changes come from the
    // record, not from the text typed. The clock 0x80000000 is 2147483648 seconds, one more than a
    // signed 32-bit number holds, and must still read as 2038.
    const Case cases[] = {
        {[](LoggerConfigRecord &) {}, "{}"},
        {[](LoggerConfigRecord &c) { StoreDescription(c, QStringLiteral("Fridge 1 (pharmacy)")); },
         R"({"description":["Fridge 1","Fridge 1 (pharmacy"]})"},
        {[](LoggerConfigRecord &c) { c.clock = 0x80000000u; },
         R"({"clock":["2026-12-14T08:00:00Z","2038-01-19T03:14:08Z"]})"},
        {[](LoggerConfigRecord &c) {
             c.intervalSeconds = 300;
             c.temperatureUnit = 0;
             // The limits are reported as the numbers stored, without conversion: 8 C is 46.4 F,
             // stored as 46.
             c.highTemperatureLimit = 46;
             c.lowTemperatureLimit = 36;
         },
         R"({"high_temperature_limit":[8,46],"interval_seconds":[60,300],"low_temperature_limit":[2,36],)"
         R"("temperature_unit":["C","F"]})"},
        {[](LoggerConfigRecord &c) {
             c.highHumidityLimit = 75;
             c.lowHumidityLimit = 25;
             c.alarmState = 1;
         },
         R"({"alarm":["on","off"],"high_humidity_limit":[70,75],"low_humidity_limit":[30,25]})"},
        // What the user never sets is not theirs to be audited.
        {[](LoggerConfigRecord &c) {
             c.passThrough1 = 7;
             c.reserved70[3] = 1;
             c.clearedValue = 0.5f;
         },
         "{}"},
    };
    for (const Case &c : cases) EXPECT_EQ(Changes(c.change).toStdString(), c.changes);
}

}  // namespace
