// SPDX-License-Identifier: MIT
#include "download/DownloadState.h"

// All three start empty and live until the program ends.
QString statusLog;
QString dataFilePath;
QString dataFileName;
