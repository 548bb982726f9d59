// SPDX-License-Identifier: MIT
#include "device/LoggerReads.h"

#include "device/OpenLogger.h"

// Reads the configuration or the current values, each through an OpenLogger of its own that must
// report open before the device is asked; a zero reply from the device becomes ReadFailed.
ReadOutcome ReadLoggerConfig(Device &device, LoggerConfigRecord &config) {
    const OpenLogger open(device);
    if (!open.IsOpen()) return ReadOutcome::OpenFailed;
    return device.LoggerReadConfig(&config) != 0 ? ReadOutcome::Read : ReadOutcome::ReadFailed;
}

ReadOutcome ReadCurrentValues(Device &device, CurrentValues &values) {
    const OpenLogger open(device);
    if (!open.IsOpen()) return ReadOutcome::OpenFailed;
    // The library fills four values; the third is unused.
    float answered[4] = {};
    if (device.LoggerReadCurrent(answered) == 0) return ReadOutcome::ReadFailed;
    // Assigned only after a successful read, so a failure leaves the caller's values as they were.
    values = {answered[0], answered[1], answered[3]};
    return ReadOutcome::Read;
}
