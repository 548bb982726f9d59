// SPDX-License-Identifier: MIT
#pragma once

#include "ui/DialogTemplate.h"

// Control ids of the main window.
namespace main_ids {
// Gives the main window's controls the ids that tie the template's entries to the code that
// updates them, such as the live readings. Each id must stay unique, or a lookup by id could not
// tell two controls apart.
constexpr int kHelp = 1001;
constexpr int kDownload = 1003;
constexpr int kChart = 1004;
constexpr int kSetup = 1005;
constexpr int kLanguage = 1007;
constexpr int kLanguageLabel = 1008;
constexpr int kTemperatureLabel = 1016;
constexpr int kTemperature = 1017;
constexpr int kHumidityLabel = 1018;
constexpr int kHumidity = 1019;
constexpr int kBatteryGauge = 1020;
constexpr int kBatteryLabel = 1021;
constexpr int kBatteryPercent = 1022;
constexpr int kSetupPicture = 1023;
constexpr int kDownloadPicture = 1024;
constexpr int kChartPicture = 1025;
constexpr int kHumidityUnit = 1026;
constexpr int kStatus = 1031;
}  // namespace main_ids

DialogTemplate MainWindowTemplate();
