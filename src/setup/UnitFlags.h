// SPDX-License-Identifier: MIT
// Which unit the setup window's two temperature-limit edits hold: one of them is 1 after a load.
// Both 0 until the first load, and then neither unit button converts.
#pragma once

#include <cstdint>

extern uint8_t fahrenheitActive;
extern uint8_t celsiusActive;
