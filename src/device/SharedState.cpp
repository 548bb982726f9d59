// SPDX-License-Identifier: MIT
#include "device/SharedState.h"

// All start zeroed, so no logger counts as attached yet.
LoggerConfigRecord LoggerConfig{};
int64_t loggerConfigClockAt = 0;
uint8_t loggerConnected = 0;
