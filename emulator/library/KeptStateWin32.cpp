// SPDX-License-Identifier: MIT
#include "library/KeptState.h"

#include <windows.h>

#include "core/StateFiles.h"
#include "core/WindowsText.h"

namespace {

// The changes file of one folder, mapped: reading the counter is reading memory. Wine maps the
// file shared, so a count written by the Linux side (pwrite) shows at once.
class MappedCounter {
public:
    explicit MappedCounter(const std::string &path) {
        m_file = CreateFileW(WideText(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_file == INVALID_HANDLE_VALUE) return;
        m_mapping = CreateFileMappingW(m_file, nullptr, PAGE_READONLY, 0, sizeof(uint64_t), nullptr);
        if (m_mapping) m_view = MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, sizeof(uint64_t));
    }
    ~MappedCounter() {
        if (m_view) UnmapViewOfFile(m_view);
        if (m_mapping) CloseHandle(m_mapping);
        if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    }
    MappedCounter(const MappedCounter &) = delete;
    MappedCounter &operator=(const MappedCounter &) = delete;

    bool Mapped() const { return m_view != nullptr; }
    // Little-endian, as written; x86 reads it as it lies.
    uint64_t Value() const { return *static_cast<const volatile uint64_t *>(m_view); }

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_mapping = nullptr;
    void *m_view = nullptr;
};

struct Kept {
    std::string folder;
    std::optional<MappedCounter> counter;
    uint64_t count = 0;
    std::optional<KeptState> state;
};

// mingw's win32 thread model has no std::mutex.
SRWLOCK keptLock = SRWLOCK_INIT;
Kept kept;

class KeptGuard {
public:
    KeptGuard() { AcquireSRWLockExclusive(&keptLock); }
    ~KeptGuard() { ReleaseSRWLockExclusive(&keptLock); }
    KeptGuard(const KeptGuard &) = delete;
    KeptGuard &operator=(const KeptGuard &) = delete;
};

}  // namespace

std::optional<KeptState> KeptStateOf(const std::string &folder) {
    const KeptGuard guard;
    if (!kept.state || kept.folder != folder || kept.counter->Value() != kept.count) return std::nullopt;
    return kept.state;
}

void KeepState(const std::string &folder, const LoggerState &state, const StoredFiles &stored) {
    const KeptGuard guard;
    kept.state.reset();
    if (kept.folder != folder || !kept.counter || !kept.counter->Mapped()) {
        kept.counter.reset();
        kept.folder = folder;
        // A state written before there was a counter: count from here on. Keeping is only a
        // saving: a folder where that fails is read at every call, as before.
        try {
            if (GetFileAttributesW(WideText(ChangesPath(folder)).c_str()) == INVALID_FILE_ATTRIBUTES)
                IncrementCounter(ChangesPath(folder));
        } catch (const StateError &) {
            return;
        }
        kept.counter.emplace(ChangesPath(folder));
        if (!kept.counter->Mapped()) return;
    }
    kept.count = kept.counter->Value();
    kept.state = KeptState{state, stored};
}

void ForgetKeptState() {
    const KeptGuard guard;
    kept.state.reset();
}
