// The emulated logger's device library. Its one export hands out the ten operations by ordinal;
// each operation is one locked session on the state folder, so the control tool may act at any time.
#include <cstdio>
#include <exception>
#include <string>

#include "LoggerAbi.h"
#include "LoggerOperations.h"
#include "StateFolder.h"
#include "StateSession.h"
#include "TraceLine.h"

namespace {

// An unusable state folder is reported once per distinct problem, not at every 250 ms poll.
void ReportProblem(const std::string &problem) {
    static std::string lastReported;
    if (problem == lastReported) return;
    lastReported = problem;
    std::fprintf(stderr, "libRH_Temp: %s; the emulated logger answers as not attached\n", problem.c_str());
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

int32_t LoggerIsAttached() {
    return Run("LoggerIsAttached", "", Needs::Nothing, int32_t{0},
               [](StateSession &s) { return IsAttached(s.State()); });
}

int32_t LoggerOpen() {
    return Run("LoggerOpen", "", Needs::Nothing, int32_t{-1}, [](StateSession &s) { return Open(s.State()); });
}

int32_t LoggerClose() {
    return Run("LoggerClose", "", Needs::Nothing, int32_t{0}, [](StateSession &s) { return Close(s.State()); });
}

int32_t LoggerGetRecordSize(uint32_t *dwRead) {
    return Run("LoggerGetRecordSize", Pointer(dwRead), Needs::OpenLogger, int32_t{0},
               [&](StateSession &s) { return GetRecordSize(s.State(), dwRead); });
}

uint16_t LoggerReadRecords(uint8_t *destination, uint32_t offset, uint16_t count) {
    const std::string arguments =
        Pointer(destination) + ", offset " + std::to_string(offset) + ", count " + std::to_string(count);
    return Run("LoggerReadRecords", arguments, Needs::OpenLogger, uint16_t{0},
               [&](StateSession &s) { return ReadRecords(s.State(), destination, offset, count); });
}

int32_t LoggerReadCurrent(float *values) {
    return Run("LoggerReadCurrent", Pointer(values), Needs::OpenLogger, int32_t{0},
               [&](StateSession &s) { return ReadCurrent(s.State(), s.Now(), values); });
}

int32_t LoggerReadConfig(LoggerConfigRecord *config) {
    return Run("LoggerReadConfig", Pointer(config), Needs::OpenLogger, int32_t{0},
               [&](StateSession &s) { return ReadConfig(s.State(), s.Now(), config); });
}

int32_t LoggerWriteConfig(LoggerConfigRecord *config) {
    const std::string arguments = config ? "clock " + std::to_string(config->clock) + ", interval " +
                                               std::to_string(config->intervalSeconds)
                                         : Pointer(config);
    return Run("LoggerWriteConfig", arguments, Needs::OpenLogger, int32_t{0},
               [&](StateSession &s) { return WriteConfig(s.State(), s.Now(), config); });
}

int32_t LoggerStartErase() {
    return Run("LoggerStartErase", "", Needs::OpenLogger, int32_t{0},
               [](StateSession &s) { return StartErase(s.State()); });
}

char LoggerEraseStatus() {
    return Run("LoggerEraseStatus", "", Needs::OpenLogger, kEraseFailed,
               [](StateSession &s) { return EraseStatus(s.State(), s.Now()); });
}

// The compiler checks each operation against the signature the program's loader casts it to.
template <typename Fn>
void *Export(Fn operation) {
    return reinterpret_cast<void *>(operation);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void *RH_Temp_ProcByOrdinal(unsigned ordinal) {
    using namespace logger_abi;
    switch (ordinal) {
        case kIsAttached: return Export<IsAttachedFn>(LoggerIsAttached);
        case kOpen: return Export<OpenFn>(LoggerOpen);
        case kClose: return Export<CloseFn>(LoggerClose);
        case kGetRecordSize: return Export<GetRecordSizeFn>(LoggerGetRecordSize);
        case kReadRecords: return Export<ReadRecordsFn>(LoggerReadRecords);
        case kReadCurrent: return Export<ReadCurrentFn>(LoggerReadCurrent);
        case kReadConfig: return Export<ReadConfigFn>(LoggerReadConfig);
        case kWriteConfig: return Export<WriteConfigFn>(LoggerWriteConfig);
        case kStartErase: return Export<StartEraseFn>(LoggerStartErase);
        case kEraseStatus: return Export<EraseStatusFn>(LoggerEraseStatus);
        default: return nullptr;
    }
}
