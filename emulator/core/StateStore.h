// The state folder's files: state.txt (settings), config.bin (the 248-byte record), records.bin
// (the recorded bytes), trace.log (the call log) and lock.
#pragma once

#include <optional>
#include <string>

#include "LoggerState.h"

std::string TraceLogPath(const std::string &folder);

// The state in the folder, or nullopt when the folder holds none yet. Throws StateError when it
// cannot be read or does not make sense.
std::optional<LoggerState> LoadState(const std::string &folder);

// Writes the parts of `state` that differ from `before` (all of them when there is no before).
void SaveState(const std::string &folder, const LoggerState &state, const std::optional<LoggerState> &before);
