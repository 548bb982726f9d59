// SPDX-License-Identifier: MIT
#include "download/DownLoadTemplate.h"

using namespace download_ids;

// Describes the download window as data, one row per control with its id, kind, starting text,
// place and size.
DialogTemplate DownLoadTemplate() {
    // The archive text ends at 188 + 26 = 214, within the height of 219, so rows added below it
    // need a taller window. The log ends at 92 + 53 = 145, inside its group, which ends at 77 + 77
    // = 154.
    return {103,
            QStringLiteral("DownLoad"),
            319,
            219,
            QStringLiteral("MS Shell Dlg"),
            9,
            FrameKind::Modal,
            {
                {kProgress, ControlKind::Progress, QString(), 23, 37, 273, 14, style::kBorder},
                {kPercent, ControlKind::Static, QStringLiteral("0%"), 152, 57, 30, 8},
                {kStatusGroup, ControlKind::GroupBox, QStringLiteral("Detailed Status"), 22, 77, 273, 77},
                {kStatusLog, ControlKind::MultiLineEdit, QString(), 29, 92, 248, 53, style::kBorder},
                {kHelp, ControlKind::PushButton, QStringLiteral("Help"), 24, 168, 58, 14},
                {kDownload, ControlKind::PushButton, QStringLiteral("DownLoad"), 94, 168, 58, 14},
                {kErase, ControlKind::PushButton, QStringLiteral("Effacer donn\u00E9es"), 164, 168, 58, 14},
                {kClose, ControlKind::PushButton, QStringLiteral("Close"), 234, 168, 58, 14},
                {kArchiveStatus, ControlKind::Static, QString(), 24, 188, 271, 26},
            }};
}
