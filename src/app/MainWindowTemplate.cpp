// SPDX-License-Identifier: MIT
#include "app/MainWindowTemplate.h"

using namespace main_ids;

// Describes the main window as data: its title, size and font, then one entry per control with id,
// kind, text, position, size and, where needed, style and label id. Positions and sizes share the
// window's units, so a moved control must still fit 321 by 214; the status text already ends at
// the bottom edge, 206 + 8 = 214. The three large buttons start 44 apart, at 26, 70 and 114, each
// level with its picture. The language list and the battery gauge end with the id of the control
// that labels them. The reading texts are only starting values, which the live readings replace.
DialogTemplate MainWindowTemplate() {
    return {102,
            QStringLiteral("Temp & RH Data Logger"),
            321,
            214,
            QStringLiteral("Microsoft Sans Serif"),
            9,
            FrameKind::MainWindow,
            {
                {kHelp, ControlKind::PushButton, QStringLiteral("Help"), 259, 177, 39, 14},
                {kDownload, ControlKind::PushButton, QStringLiteral("Download Records"), 167, 70, 144, 36},
                {kChart, ControlKind::PushButton, QStringLiteral("Graphic&Chart Analysis for Saved Data"), 167, 114, 144, 36},
                {kSetup, ControlKind::PushButton, QStringLiteral("Setup"), 167, 26, 144, 36, style::kFlat},
                {kChartPicture, ControlKind::Picture, QStringLiteral(":/bitmaps/chart.bmp"), 20, 114, 67, 31,
                 style::kDisabled | style::kReportsClicks},
                {kSetupPicture, ControlKind::Picture, QStringLiteral(":/bitmaps/setup.bmp"), 20, 26, 69, 32,
                 style::kBorder | style::kReportsClicks},
                {kDownloadPicture, ControlKind::Picture, QStringLiteral(":/bitmaps/download.bmp"), 20, 70, 67, 29,
                 style::kReportsClicks},
                {kNoId, ControlKind::GroupBox, QString(), 21, 153, 285, 47},
                // Never shown: it names the language list to screen readers, which take a list's
                // name from its label.
                {kLanguageLabel, ControlKind::Static, QStringLiteral("Language"), 256, 7, 48, 8, style::kHidden},
                {kLanguage, ControlKind::ComboList, QString(), 256, 7, 48, 30, style::kNone, kLanguageLabel},
                {kTemperatureLabel, ControlKind::Static, QStringLiteral("Temperature:"), 35, 163, 44, 8},
                {kTemperature, ControlKind::Static, QStringLiteral("0\u00B0C"), 81, 163, 21, 8},
                {kHumidityLabel, ControlKind::Static, QStringLiteral("Humidity:"), 145, 162, 30, 8},
                {kHumidity, ControlKind::Static, QStringLiteral("0"), 177, 162, 15, 8},
                {kBatteryLabel, ControlKind::Static, QStringLiteral("Battery Status:"), 22, 179, 58, 8},
                {kBatteryPercent, ControlKind::Static, QStringLiteral("0%"), 151, 189, 26, 8},
                {kBatteryGauge, ControlKind::Progress, QString(), 81, 179, 156, 9, style::kBorder, kBatteryLabel},
                {kStatus, ControlKind::Static, QString(), 9, 206, 55, 8},
                {kHumidityUnit, ControlKind::Static, QStringLiteral("%RH"), 196, 162, 28, 8},
            }};
}
