// SPDX-License-Identifier: MIT
// Ctrl+C during a transfer, an erase or a watch: the loop ends at its next step, closes the logger
// and exits, rather than dying with the logger open.
#pragma once

void CatchInterrupt();
bool Interrupted();
