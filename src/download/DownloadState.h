// SPDX-License-Identifier: MIT
// Process-wide state of the download window, kept for the whole run of the program.
#pragma once

#include <QString>

// The detailed status log: emptied at each opening of the download window, then only appended to.
extern QString statusLog;
// The file chosen when the last download started: its full path, and its name alone for the log.
extern QString dataFilePath;
extern QString dataFileName;
