// SPDX-License-Identifier: MIT
#include "core/StateSession.h"

#include "core/DemoLogger.h"
#include "core/EmulatorTime.h"
#include "core/Recording.h"
#include "core/StateStore.h"

namespace {

// Holds a folder's lock for one round of loading, catching up and saving logger state; the folder
// is made before the lock file inside it is opened, and the lock is taken before any state is
// read.
const std::string &PreparedFolder(const std::string &folder) {
    EnsureFolder(folder);
    return folder;
}

}  // namespace

StateSession::StateSession(std::string folder, Start start)
    : m_folder(std::move(folder)), m_lock(PreparedFolder(m_folder)) {
    std::optional<LoadedState> loaded;
    if (start == Start::Load) {
        loaded = LoadState(m_folder);
    } else {
        try {
            loaded = LoadState(m_folder);
        } catch (const StateError &problem) {
            m_repairedProblem = problem.what();
        }
    }
    if (loaded) {
        m_state = std::move(loaded->state);
        m_stored = std::move(loaded->stored);
    }
    m_now = EmulatorNow(m_state.clock);
    // m_stored is empty for a new folder and after a failed load; besides forcing the reset, that
    // makes Save write all three state files.
    if (!m_stored || start == Start::DemoLogger) ResetToDemoLogger(m_state, m_now);
    CatchUpRecording(m_state, m_now);
}

void StateSession::RefreshNow() { m_now = EmulatorNow(m_state.clock); }

bool StateSession::Save() {
    const bool changed = !m_stored || !MatchesStored(m_state, *m_stored);
    m_stored = SaveState(m_folder, m_state, m_stored);
    return changed;
}
