// SPDX-License-Identifier: MIT
// The two reads every program makes of an attached logger, each in one open…close session: its
// configuration record, and its current values.
#pragma once

#include "device/Device.h"

enum class ReadOutcome {
    Read,
    OpenFailed,
    ReadFailed,
};

// What the logger measures now, as it answers: degrees Celsius, %RH and the battery's raw value.
struct CurrentValues {
    float celsius = 0;
    float humidity = 0;
    float battery = 0;
};

// The record goes straight into `config`, as the library writes it, whatever the read's outcome.
ReadOutcome ReadLoggerConfig(Device &device, LoggerConfigRecord &config);
ReadOutcome ReadCurrentValues(Device &device, CurrentValues &values);
