// SPDX-License-Identifier: MIT
// The one logger model this program supports, by the five bytes of its configuration's model code.
#pragma once

#include <cstring>

#include "device/LoggerConfig.h"

inline bool IsSupportedModel(const LoggerConfigRecord &config) {
    constexpr char kSupportedModel[5] = {'Q', 'M', '4', '7', '1'};
    return std::memcmp(config.modelCode, kSupportedModel, sizeof kSupportedModel) == 0;
}
