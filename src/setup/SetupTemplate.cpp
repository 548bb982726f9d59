// SPDX-License-Identifier: MIT
#include "setup/SetupTemplate.h"

using namespace setup_ids;

// Builds the setup window's layout as plain data, which the CSetupDlg constructor hands to its
// Dialog base. The ids tie each control to the code that fills it, reads it or handles its click,
// so a changed id or kind must be matched there. Many texts are only initial ones: OnInitDialog
// replaces the title and the captions it lists, and loading the logger's configuration fills in
// the product, clock and limits. The radio captions are not in that list, so what stands here is
// what the user sees.
DialogTemplate SetupTemplate() {
    // Underscores drawn as a line beneath a heading. Both uses sit 2 units lower than their
    // heading, at 23 under 21 and 111 under 109, so a heading that moves must take its line along.
    // They have no id of their own, as nothing addresses them later.
    const QString rule = QStringLiteral("__________________");
    // Each row gives id, kind, text, left, top, width and height, then optionally a style and the
    // label that belongs to the control. The limit rows are 12 units apart, from 124 to 160; their
    // edits end at 78 + 67 = 145, just before the units at 148. Humidity edits take digits only,
    // while temperature edits have no such style because their limits may be negative. The
    // interval list is empty here and gets its entries in OnInitDialog.
    return {138,
            QStringLiteral("Data Logger Setup"),
            323,
            215,
            QStringLiteral("Microsoft Sans Serif"),
            9,
            FrameKind::Modal,
            {
                {kSettingsGroup, ControlKind::GroupBox, QStringLiteral("Setting"), 7, 7, 309, 176},
                {kGeneralLabel, ControlKind::Static, QStringLiteral("GENERAL"), 17, 21, 51, 8},
                {kNoId, ControlKind::Static, rule, 11, 23, 60, 8, style::kDecorative},
                {kProductLabel, ControlKind::Static, QStringLiteral("Product#"), 22, 36, 59, 8, style::kRightAligned},
                {kDateFormatLabel, ControlKind::Static, QStringLiteral("Date && Time format"), 13, 47, 68, 8},
                {kAlarmLimitLabel, ControlKind::Static, QStringLiteral("Limites des alarmes"), 10, 109, 64, 8},
                {kProduct, ControlKind::Static, QStringLiteral("Product#"), 92, 36, 118, 8},
                {kDateFormat, ControlKind::Static, QStringLiteral("Month/Date/Year/Time"), 92, 47, 103, 8},
                {kClockLabel, ControlKind::Static, QStringLiteral("Date et heure courante"), 9, 59, 72, 8},
                {kClock, ControlKind::Static, QStringLiteral("Current Date&&Time"), 92, 59, 86, 8},
                {kDescriptionLabel, ControlKind::Static, QStringLiteral("Unit Description"), 13, 71, 68, 8},
                {kIntervalLabel, ControlKind::Static, QStringLiteral("Interval"), 15, 83, 66, 8},
                {kDescription, ControlKind::Edit, QString(), 92, 71, 114, 12, style::kNone, kDescriptionLabel},
                {kInterval, ControlKind::ComboEditable, QString(), 92, 83, 48, 30, style::kNone, kIntervalLabel},
                {kNoId, ControlKind::Static, rule, 11, 111, 63, 8, style::kDecorative},
                {kHighHumidityLabel, ControlKind::Static, QStringLiteral("High Rh Limit"), 9, 124, 64, 8},
                {kLowHumidityLabel, ControlKind::Static, QStringLiteral("Low Rh Limit"), 9, 136, 64, 8},
                {kHighTemperatureLabel, ControlKind::Static, QStringLiteral("High Temp Limit"), 9, 148, 64, 8},
                {kLowTemperatureLabel, ControlKind::Static, QStringLiteral("Low Temp Limit"), 9, 160, 64, 8},
                {kHighHumidity, ControlKind::Edit, QString(), 78, 124, 67, 12, style::kDigitsOnly, kHighHumidityLabel},
                {kLowHumidity, ControlKind::Edit, QString(), 78, 136, 67, 12, style::kDigitsOnly, kLowHumidityLabel},
                {kHighTemperature, ControlKind::Edit, QString(), 78, 148, 67, 12, style::kNone, kHighTemperatureLabel},
                {kLowTemperature, ControlKind::Edit, QString(), 78, 160, 67, 12, style::kNone, kLowTemperatureLabel},
                {kHighHumidityUnit, ControlKind::Static, QStringLiteral("%RH"), 148, 125, 17, 8},
                {kLowHumidityUnit, ControlKind::Static, QStringLiteral("%RH"), 148, 137, 17, 8},
                {kHighTemperatureUnit, ControlKind::Static, QStringLiteral("F/C"), 148, 149, 17, 8},
                {kLowTemperatureUnit, ControlKind::Static, QStringLiteral("F/C"), 148, 161, 17, 8},
                {kHelp, ControlKind::PushButton, QStringLiteral("Help"), 125, 188, 50, 14},
                {kClose, ControlKind::PushButton, QStringLiteral("Close"), 259, 188, 50, 14},
                {kSave, ControlKind::PushButton, QStringLiteral("Save Settings"), 196, 188, 50, 14},
                {kTimeSync, ControlKind::CheckBox, QStringLiteral("Time synchronization"), 208, 36, 105, 10},
                {kUnitGroup, ControlKind::GroupBox, QStringLiteral("Temperature Unit"), 216, 50, 93, 26},
                {kFahrenheit, ControlKind::Radio, QStringLiteral("\u00B0F"), 232, 62, 19, 10},
                {kCelsius, ControlKind::Radio, QStringLiteral("\u00B0C"), 278, 62, 20, 10},
                {kAlarmGroup, ControlKind::GroupBox, QStringLiteral("Alarm Unit"), 216, 81, 93, 26},
                {kAlarmOn, ControlKind::Radio, QStringLiteral("On"), 232, 94, 25, 10},
                {kAlarmOff, ControlKind::Radio, QStringLiteral("Off"), 278, 94, 26, 10},
            }};
}
