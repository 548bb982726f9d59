// SPDX-License-Identifier: MIT
// The logger's description as the configuration record holds it: the marker "YT", then up to 18
// UTF-16 units, zero units after a shorter text.
#pragma once

#include <QString>

#include "device/LoggerConfig.h"

// Clears the marker and description, sets the marker and stores the text's first 18 units. A
// character whose two units would be split by the cut is left out whole.
void StoreDescription(LoggerConfigRecord &config, const QString &text);

// The units up to the first zero or the 18th; empty unless the marker is exactly "YT".
QString ShownDescription(const LoggerConfigRecord &config);
