// SPDX-License-Identifier: MIT
// Once a second the main window looks for the logger, identifies it at first contact by its model
// code and reads its current temperature, humidity and battery level. The cycle runs where the
// device calls run and returns what it found; the window shows it.
#pragma once

#include <cstdint>

#include "device/Device.h"
#include "device/LoggerConfig.h"
#include "device/LoggerReads.h"

// The state a cycle starts from and leaves: the logger session's members of the same names.
struct LiveReadingsState {
    uint8_t loggerConnected = 0;
    int32_t deviceState = 0;  // 0 no contact yet; 1 readable; 2 failed (found detached, or opening or reading failed)
    LoggerConfigRecord LoggerConfig{};
};

struct LiveReadingsCycle {
    // Another program held the logger: nothing was asked, the window keeps showing what it showed.
    bool skipped = false;
    LiveReadingsState state;
    // The configuration was asked for at first contact (into state.LoggerConfig, whatever the
    // outcome), and read.
    bool configAsked = false;
    bool configRead = false;
    // The connection view is to follow state.loggerConnected.
    bool showConnection = false;
    enum class Display { None, Reading, NoReading } display = Display::None;
    CurrentValues values;  // with Display::Reading
};

LiveReadingsCycle RunLiveReadingsCycle(Device &device, const LiveReadingsState &start);
