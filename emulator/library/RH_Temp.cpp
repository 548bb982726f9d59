// SPDX-License-Identifier: MIT
// The emulated logger's device library for Linux. Its one export hands out the ten operations by
// ordinal.
#include "device/LoggerAbi.h"
#include "library/EntryPoints.h"

namespace {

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
