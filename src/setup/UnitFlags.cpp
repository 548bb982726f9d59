// SPDX-License-Identifier: MIT
#include "setup/UnitFlags.h"

// Holds the single definition of both flags that includers share.
uint8_t fahrenheitActive = 0;
uint8_t celsiusActive = 0;
