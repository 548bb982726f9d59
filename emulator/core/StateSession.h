// SPDX-License-Identifier: MIT
// One locked look at the logger: lock the folder, read the state (the demo logger on first use),
// bring the recording up to now, act, save what changed. Two processes never interleave.
#pragma once

#include <optional>
#include <string>

#include "core/LoggerState.h"
#include "core/StateFiles.h"
#include "core/StateStore.h"

class StateSession {
public:
    enum class Start {
        Load,         // the state as stored; StateError when it is unusable
        DemoLogger,   // a fresh demo logger, also repairing an unusable state
    };

    // Throws StateError when the folder cannot be used.
    explicit StateSession(std::string folder, Start start = Start::Load);

    LoggerState &State() { return m_state; }
    // Emulator time when the session began, or after the last clock change.
    int64_t Now() const { return m_now; }
    const std::string &Folder() const { return m_folder; }
    // Why the stored state could not be used when a DemoLogger start replaced it; else empty.
    const std::string &RepairedProblem() const { return m_repairedProblem; }

    // What the files held when the session read them; nullopt when the folder held no state.
    const std::optional<StoredFiles> &Stored() const { return m_stored; }

    // Takes a change of the emulator clock into account.
    void RefreshNow();
    // Writes what changed; true when there was anything to write.
    bool Save();

private:
    std::string m_folder;
    FolderLock m_lock;
    std::optional<StoredFiles> m_stored;
    LoggerState m_state;
    int64_t m_now = 0;
    std::string m_repairedProblem;
};
