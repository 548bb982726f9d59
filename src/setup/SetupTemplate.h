// SPDX-License-Identifier: MIT
#pragma once

#include "ui/DialogTemplate.h"

// Control ids of the setup window.
namespace setup_ids {
// Within one template an id must belong to one control: Dialog stores it in decimal as the object
// name, and Item returns the first match. Handlers and label links use the same numbers, so none
// may equal kNoId.
constexpr int kHelp = 1001;
constexpr int kClose = 1002;
constexpr int kSave = 1005;
constexpr int kInterval = 1007;
constexpr int kDescription = 1027;
constexpr int kSettingsGroup = 1029;
constexpr int kHighHumidity = 1030;
constexpr int kLowHumidity = 1031;
constexpr int kHighTemperature = 1032;
constexpr int kLowTemperature = 1033;
constexpr int kTimeSync = 1035;
constexpr int kFahrenheit = 1036;
constexpr int kCelsius = 1037;
constexpr int kAlarmOn = 1038;
constexpr int kAlarmOff = 1039;
constexpr int kProduct = 1040;
constexpr int kClock = 1041;
constexpr int kHighTemperatureUnit = 1044;
constexpr int kLowTemperatureUnit = 1045;
constexpr int kGeneralLabel = 1061;
constexpr int kAlarmLimitLabel = 1062;
constexpr int kProductLabel = 1063;
constexpr int kDateFormatLabel = 1064;
constexpr int kClockLabel = 1065;
constexpr int kDescriptionLabel = 1068;
constexpr int kIntervalLabel = 1069;
constexpr int kDateFormat = 1070;
constexpr int kUnitGroup = 1071;
constexpr int kAlarmGroup = 1072;
constexpr int kHighHumidityLabel = 1073;
constexpr int kLowHumidityLabel = 1074;
constexpr int kHighTemperatureLabel = 1075;
constexpr int kLowTemperatureLabel = 1076;
constexpr int kHighHumidityUnit = 1079;
constexpr int kLowHumidityUnit = 1080;
}  // namespace setup_ids

// The result is plain data. A Dialog constructed from it keeps its own copy and makes the widgets
// afresh from that on every DoModal.
DialogTemplate SetupTemplate();
