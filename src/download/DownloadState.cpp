#include "DownloadState.h"

QString statusLog;
QString dataFilePath;
QString dataFileName;
