// SPDX-License-Identifier: MIT
// The language choice in Setup.ini, with a copy for the chart program.
#pragma once

#include <QString>

// Setup.ini beside the executable, or in the user's configuration folder for an installed program.
QString SettingsPath();

// Creates the file with both keys "0" when it is missing, then reads LoggerLanguage (default 0),
// taking the value as it is. A file that cannot be created reads as 0.
int ReadLanguageSetting(const QString &path);

// Rewrites LoggerLanguage and reportLanguage with `index` in decimal, each removed first.
// Failures are not reported: the file keeps its old values.
void WriteLanguageSetting(const QString &path, int index);
