// SPDX-License-Identifier: MIT
// Each operation is one locked session on the state folder, so the control tool may act at any time.
#include "library/EntryPoints.h"

#include <cstdio>
#include <exception>
#include <string>

#include "core/StateSession.h"
#include "library/LoggerOperations.h"
#include "library/StateFolder.h"
#include "library/TraceLine.h"

namespace {

// An unusable state folder is reported once per distinct problem, not at every 250 ms poll.
void ReportProblem(const std::string &problem) {
    static std::string lastReported;
    if (problem == lastReported) return;
    lastReported = problem;
    std::fprintf(stderr, "%s: %s; the emulated logger answers as not attached\n", QM471_EMULATOR_LIBRARY_NAME,
                 problem.c_str());
}

enum class Needs { Nothing, OpenLogger };

// Runs one operation in a session. `act` gets the session and returns the result; `unusable` is
// the answer when the state cannot be used.
template <typename Result, typename Act>
Result Run(const char *name, const std::string &arguments, Needs needs, Result unusable, Act act) {
    try {
        StateSession session(StateFolder());
        const bool refusedUnopened = needs == Needs::OpenLogger && !session.State().open;
        const Result result = act(session);
        if (session.State().trace)
            AppendTraceLine(session.Folder(),
                            TraceLine(session.Now(), name, arguments, TraceResult(result), refusedUnopened));
        session.Save();
        return result;
    } catch (const std::exception &problem) {
        ReportProblem(problem.what());
        return unusable;
    }
}

std::string Pointer(const void *address) { return address ? "buffer" : "null"; }

}  // namespace

int32_t QM471_LOGGER_CALL LoggerIsAttached() {
    return Run("LoggerIsAttached", "", Needs::Nothing, int32_t{0},
               [](StateSession &s) { return IsAttached(s.State()); });
}

int32_t QM471_LOGGER_CALL LoggerOpen() {
    return Run("LoggerOpen", "", Needs::Nothing, int32_t{-1}, [](StateSession &s) { return Open(s.State()); });
}

int32_t QM471_LOGGER_CALL LoggerClose() {
    return Run("LoggerClose", "", Needs::Nothing, int32_t{0}, [](StateSession &s) { return Close(s.State()); });
}

int32_t QM471_LOGGER_CALL LoggerGetRecordSize(uint32_t *dwRead) {
    return Run("LoggerGetRecordSize", Pointer(dwRead), Needs::OpenLogger, int32_t{0},
               [&](StateSession &s) { return GetRecordSize(s.State(), dwRead); });
}

uint16_t QM471_LOGGER_CALL LoggerReadRecords(uint8_t *destination, uint32_t offset, uint16_t count) {
    const std::string arguments =
        Pointer(destination) + ", offset " + std::to_string(offset) + ", count " + std::to_string(count);
    return Run("LoggerReadRecords", arguments, Needs::OpenLogger, uint16_t{0},
               [&](StateSession &s) { return ReadRecords(s.State(), destination, offset, count); });
}

int32_t QM471_LOGGER_CALL LoggerReadCurrent(float *values) {
    return Run("LoggerReadCurrent", Pointer(values), Needs::OpenLogger, int32_t{0},
               [&](StateSession &s) { return ReadCurrent(s.State(), s.Now(), values); });
}

int32_t QM471_LOGGER_CALL LoggerReadConfig(LoggerConfigRecord *config) {
    return Run("LoggerReadConfig", Pointer(config), Needs::OpenLogger, int32_t{0},
               [&](StateSession &s) { return ReadConfig(s.State(), s.Now(), config); });
}

int32_t QM471_LOGGER_CALL LoggerWriteConfig(LoggerConfigRecord *config) {
    const std::string arguments =
        config ? "clock " + std::to_string(config->clock) + ", interval " + std::to_string(config->intervalSeconds)
               : Pointer(config);
    return Run("LoggerWriteConfig", arguments, Needs::OpenLogger, int32_t{0},
               [&](StateSession &s) { return WriteConfig(s.State(), s.Now(), config); });
}

int32_t QM471_LOGGER_CALL LoggerStartErase() {
    return Run("LoggerStartErase", "", Needs::OpenLogger, int32_t{0},
               [](StateSession &s) { return StartErase(s.State()); });
}

char QM471_LOGGER_CALL LoggerEraseStatus() {
    return Run("LoggerEraseStatus", "", Needs::OpenLogger, kEraseFailed,
               [](StateSession &s) { return EraseStatus(s.State(), s.Now()); });
}
