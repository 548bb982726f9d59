// SPDX-License-Identifier: MIT
// Once a second the main window looks for the logger, identifies it at first contact by its model
// code and shows its current temperature, humidity and battery level.
#pragma once

#include <cstdint>

class CQM471Dlg;

// 0 no contact yet; 1 readable; 2 failed (found detached, or opening or reading failed).
extern int32_t deviceState;
// The battery value from which the gauge was last set.
extern float batteryReference;

void RunLiveReadingsCycle(CQM471Dlg &window);
