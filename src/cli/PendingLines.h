// SPDX-License-Identifier: MIT
// What became of the data files that waited to be archived, a line each.
#pragma once

#include <vector>

#include "archive/PendingArchive.h"

// Archived ones on stdout; the rest on stderr, each saying why it still waits. Whether every one
// was archived.
bool PrintPendingRetries(const std::vector<PendingRetry> &retries);
