// SPDX-License-Identifier: MIT
// Each operation is one locked session on the state folder, so the control tool may act at any time;
// the Windows DLL answers a call that changes nothing from the state it kept (library/KeptState.h).
#include "library/EntryPoints.h"

#include <cstdio>
#include <exception>
#include <string>

#include "core/EmulatorTime.h"
#include "core/Recording.h"
#include "core/StateSession.h"
#include "library/LoggerOperations.h"
#include "library/StateFolder.h"
#include "library/TraceLine.h"
#ifdef QM471_KEEP_STATE
#include "library/KeptState.h"
#endif

namespace {

// An unusable state folder is reported once per distinct problem, not at every 250 ms poll.
void ReportProblem(const std::string &problem) {
    // Lives as long as the process and holds only the latest problem: A, A, B, A prints three
    // lines.
    static std::string lastReported;
    if (problem == lastReported) return;
    lastReported = problem;
    std::fprintf(stderr, "%s: %s; the emulated logger answers as not attached\n", QM471_EMULATOR_LIBRARY_NAME,
                 problem.c_str());
}

enum class Needs { Nothing, OpenLogger };

#ifdef QM471_KEEP_STATE
// The answer from the kept state. A call that leaves it as the files hold it needs neither the lock
// nor a file. One that changes it runs under the lock on the kept state, still current while the
// counter stands where it stood, and writes what changed, without reading the files again. A call
// to be traced, or one on a state changed since it was kept, runs as a session instead (nullopt).
template <typename Result, typename Act>
std::optional<Result> AnswerFromKeptState(const std::string &folder, Act &act) {
    const auto actOn = [&act](KeptState &kept) {
        const int64_t now = EmulatorNow(kept.state.clock);
        CatchUpRecording(kept.state, now);
        return act(kept.state, now);
    };
    std::optional<KeptState> kept = KeptStateOf(folder);
    if (!kept || kept->state.trace) return std::nullopt;
    const Result result = actOn(*kept);
    if (MatchesStored(kept->state, kept->stored)) return result;

    const FolderLock lock(folder);
    kept = KeptStateOf(folder);
    if (!kept) return std::nullopt;
    const Result changed = actOn(*kept);
    // Kept again only once the files hold it.
    ForgetKeptState();
    const StoredFiles saved = SaveState(folder, kept->state, kept->stored);
    // Records it added are in memory here: the next session reads them afresh, and keeps them.
    if (!kept->state.records.Replaced() && kept->state.records.AddedBytes().empty()) KeepState(folder, kept->state, saved);
    return changed;
}
#endif

// Runs one operation in a session. `act` gets the state and the session's time and returns the
// result; `unusable` is the answer when the state cannot be used.
template <typename Result, typename Act>
Result Run(const char *name, const std::string &arguments, Needs needs, Result unusable, Act act) {
    try {
        const std::string folder = StateFolder();
#ifdef QM471_KEEP_STATE
        if (const std::optional<Result> answer = AnswerFromKeptState<Result>(folder, act)) return *answer;
#endif
        StateSession session(folder);
        const bool refusedUnopened = needs == Needs::OpenLogger && !session.State().open;
        const Result result = act(session.State(), session.Now());
        if (session.State().trace)
            AppendTraceLine(session.Folder(),
                            TraceLine(session.Now(), name, arguments, TraceResult(result), refusedUnopened));
        const bool wrote = session.Save();
#ifdef QM471_KEEP_STATE
        // What a session wrote is read afresh by the next one, which keeps it: the bytes it added
        // are in memory here, and a copy per call would cost what they weigh.
        if (wrote) ForgetKeptState();
        else KeepState(folder, session.State(), *session.Stored());
#else
        (void)wrote;
#endif
        return result;
    } catch (const std::exception &problem) {
        ReportProblem(problem.what());
        return unusable;
    }
}

// The trace shows only whether a pointer was given, since an address would differ from run to run.
std::string Pointer(const void *address) { return address ? "buffer" : "null"; }

}  // namespace

int32_t QM471_LOGGER_CALL LoggerIsAttached() {
    return Run("LoggerIsAttached", "", Needs::Nothing, int32_t{0},
               [](LoggerState &state, int64_t) { return IsAttached(state); });
}

int32_t QM471_LOGGER_CALL LoggerOpen() {
    return Run("LoggerOpen", "", Needs::Nothing, int32_t{-1}, [](LoggerState &state, int64_t) { return Open(state); });
}

int32_t QM471_LOGGER_CALL LoggerClose() {
    return Run("LoggerClose", "", Needs::Nothing, int32_t{0}, [](LoggerState &state, int64_t) { return Close(state); });
}

int32_t QM471_LOGGER_CALL LoggerGetRecordSize(uint32_t *dwRead) {
    return Run("LoggerGetRecordSize", Pointer(dwRead), Needs::OpenLogger, int32_t{0},
               [&](LoggerState &state, int64_t) { return GetRecordSize(state, dwRead); });
}

uint16_t QM471_LOGGER_CALL LoggerReadRecords(uint8_t *destination, uint32_t offset, uint16_t count) {
    const std::string arguments =
        Pointer(destination) + ", offset " + std::to_string(offset) + ", count " + std::to_string(count);
    return Run("LoggerReadRecords", arguments, Needs::OpenLogger, uint16_t{0},
               [&](LoggerState &state, int64_t) { return ReadRecords(state, destination, offset, count); });
}

int32_t QM471_LOGGER_CALL LoggerReadCurrent(float *values) {
    return Run("LoggerReadCurrent", Pointer(values), Needs::OpenLogger, int32_t{0},
               [&](LoggerState &state, int64_t now) { return ReadCurrent(state, now, values); });
}

int32_t QM471_LOGGER_CALL LoggerReadConfig(LoggerConfigRecord *config) {
    return Run("LoggerReadConfig", Pointer(config), Needs::OpenLogger, int32_t{0},
               [&](LoggerState &state, int64_t now) { return ReadConfig(state, now, config); });
}

int32_t QM471_LOGGER_CALL LoggerWriteConfig(LoggerConfigRecord *config) {
    const std::string arguments =
        config ? "clock " + std::to_string(config->clock) + ", interval " + std::to_string(config->intervalSeconds)
               : Pointer(config);
    return Run("LoggerWriteConfig", arguments, Needs::OpenLogger, int32_t{0},
               [&](LoggerState &state, int64_t now) { return WriteConfig(state, now, config); });
}

int32_t QM471_LOGGER_CALL LoggerStartErase() {
    return Run("LoggerStartErase", "", Needs::OpenLogger, int32_t{0},
               [](LoggerState &state, int64_t) { return StartErase(state); });
}

char QM471_LOGGER_CALL LoggerEraseStatus() {
    return Run("LoggerEraseStatus", "", Needs::OpenLogger, kEraseFailed,
               [](LoggerState &state, int64_t now) { return EraseStatus(state, now); });
}
