// SPDX-License-Identifier: MIT
#include "device/SharedState.h"

// Both start zeroed: an empty configuration and no logger attached.
LoggerConfigRecord LoggerConfig{};
uint8_t loggerConnected = 0;
