// SPDX-License-Identifier: MIT
// What RH_Temp.dll keeps of the state between calls. Under wine every file a call opens and every
// lock it takes is a trip to wine's server; a call that changes nothing answers instead from the
// state the last session read, for as long as the folder's change counter (the changes file, kept
// mapped) says that no one has written the state since. Any call that would change the state runs
// as a locked session as before.
#pragma once

#include <optional>
#include <string>

#include "core/LoggerState.h"
#include "core/StateStore.h"

struct KeptState {
    LoggerState state;
    StoredFiles stored;  // what the files hold: a call that leaves `state` matching it changed nothing
};

// A copy of the kept state of `folder`, while the counter still stands where it stood when it was
// kept; nullopt otherwise.
std::optional<KeptState> KeptStateOf(const std::string &folder);

// Keeps what a session read and left as it was: called while the session holds the folder's lock,
// so that the counter read now goes with it. Makes the changes file of a folder that has none yet.
void KeepState(const std::string &folder, const LoggerState &state, const StoredFiles &stored);
void ForgetKeptState();
