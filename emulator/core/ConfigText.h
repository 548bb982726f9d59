// SPDX-License-Identifier: MIT
// The configuration record's text fields as UTF-8, for the tool and the demo logger.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/LoggerConfig.h"

// The description up to its first zero unit or its 18th unit.
std::string DescriptionText(const LoggerConfigRecord &config);
// Stores the text with zero units after it; false when it is not UTF-8 or longer than 18 units.
bool SetDescriptionText(LoggerConfigRecord &config, std::string_view utf8);

bool HasDescriptionMarker(const LoggerConfigRecord &config);
void SetDescriptionMarker(LoggerConfigRecord &config, bool present);

// The five model characters, up to the first zero.
std::string ModelText(const LoggerConfigRecord &config);
// False when the text is longer than five characters or not printable ASCII.
bool SetModelText(LoggerConfigRecord &config, std::string_view text);
