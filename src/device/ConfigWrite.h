// SPDX-License-Identifier: MIT
// Writing the configuration record back to an open logger, as the setup window's Save and the
// command line's `config set` both do.
#pragma once

#include "device/Device.h"

// Sets clearedValue to 0.0, after every other field, then writes the record; nonzero: success.
int32_t WriteLoggerConfig(Device &device, LoggerConfigRecord &config);
