// SPDX-License-Identifier: MIT
#pragma once

#include "ui/DialogTemplate.h"

// Control ids of the download window.
namespace download_ids {
constexpr int kClose = 2;
constexpr int kErase = 3;
constexpr int kDownload = 4;
constexpr int kHelp = 9;
constexpr int kStatusLog = 1027;
constexpr int kProgress = 1049;
constexpr int kPercent = 1055;
constexpr int kStatusGroup = 1063;
constexpr int kArchiveStatus = 1070;  // what became of the last download or erase in the archive
}  // namespace download_ids

DialogTemplate DownLoadTemplate();
