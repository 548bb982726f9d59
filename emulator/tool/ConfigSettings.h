// SPDX-License-Identifier: MIT
// The set-config keys: model, marker, description, clock, interval, unit, high-rh, low-rh,
// high-temp, low-temp, alarm, pass1, pass2.
#pragma once

#include <string_view>

#include "device/LoggerConfig.h"

// Applies one KEY=VALUE to the record. Throws UsageError naming the key or value that is wrong.
void ApplyConfigSetting(LoggerConfigRecord &config, std::string_view setting);
