// SPDX-License-Identifier: MIT
// The state folder's files: state.txt (settings), config.bin (the 248-byte record), records.bin
// (the recorded bytes), trace.log (the call log), lock, and changes (a count of the sessions that
// wrote the state: a reader that kept what it read knows from it whether it still holds).
#pragma once

#include <optional>
#include <string>

#include "core/LoggerState.h"

std::string TraceLogPath(const std::string &folder);
std::string ChangesPath(const std::string &folder);

// What state.txt and config.bin held when a session read them: saving compares with this small
// copy, not with a copy of the whole state, and writes only what differs.
struct StoredFiles {
    std::string settings;
    LoggerConfigRecord config{};
};

struct LoadedState {
    LoggerState state;  // its records read from records.bin only where asked
    StoredFiles stored;
};

// The state in the folder, or nullopt when the folder holds none yet. Throws StateError when it
// cannot be read or does not make sense.
std::optional<LoadedState> LoadState(const std::string &folder);

// Whether the files hold `state` as `stored` says they do: saving it would write nothing.
bool MatchesStored(const LoggerState &state, const StoredFiles &stored);

// Writes the parts of `state` that differ from `stored`, all of them when there is nothing stored,
// and counts the change in the changes file when it wrote anything. Returns what the files hold
// afterwards.
StoredFiles SaveState(const std::string &folder, const LoggerState &state, const std::optional<StoredFiles> &stored);
