// SPDX-License-Identifier: MIT
#include "device/LibraryStatus.h"

#include <cstdio>

#include "device/LoggerAbi.h"

// Turns the device library's status values into text. A LibraryStatus holds a kind and its
// details; one switch maps the kind to a fixed token, another builds an English sentence, taking
// from the status the fields that belong to that kind. Small helpers word the exit codes, limits
// and log paths the sentences share, and a table of exception codes serves both the index lookup
// and the crash sentence. Nothing here keeps changing state, so the functions can be called in any
// order.
const char *const kWine32Install =
    "sudo dpkg --add-architecture i386 && sudo apt update && sudo apt install wine32:i386";

namespace {

// Position matters as much as content: KnownExceptionIndex hands out the row number, and the
// windows' text table follows the same order, so a row moved or inserted here must move there too.
// The array's size is fixed by kKnownExceptions; a row added without raising it does not compile,
// while raising it alone leaves a last row with code 0 and a null name.
constexpr struct {
    uint32_t code;
    const char *name;
} kExceptions[kKnownExceptions] = {
    {0xC0000005, "access violation"},        {0xC0000006, "in-page error"},
    {0xC000001D, "illegal instruction"},     {0xC0000025, "non-continuable exception"},
    {0xC000008C, "array bounds exceeded"},   {0xC000008E, "floating-point division by zero"},
    {0xC0000094, "integer division by zero"}, {0xC0000095, "integer overflow"},
    {0xC0000096, "privileged instruction"},  {0xC00000FD, "stack overflow"},
    {0xC0000374, "heap corruption"},         {0xC0000409, "stack buffer overrun"},
    {0x80000002, "datatype misalignment"},   {0x80000003, "breakpoint"},
    {0xE06D7363, "a C++ exception"},
};

// The hexadecimal code comes first and the name follows only when the table has one: 0xC0000094
// gives "0xc0000094 (integer division by zero)", a code outside the table just its digits.
std::string ExceptionText(uint32_t code) {
    const int known = KnownExceptionIndex(code);
    return ExceptionCodeText(code) + (known < 0 ? "" : std::string(" (") + kExceptions[known].name + ")");
}

std::string Seconds(int64_t seconds) { return std::to_string(seconds) + " s"; }

// Begins with a semicolon because it is appended to a sentence that is already complete.
std::string WineLog(const std::string &log) { return "; wine's messages are in " + log; }

}  // namespace

// The result is a row of kExceptions, so a caller must rule out -1 before indexing with it.
int KnownExceptionIndex(uint32_t code) {
    for (int i = 0; i < kKnownExceptions; ++i)
        if (kExceptions[i].code == code) return i;
    return -1;
}

std::string ExceptionCodeText(uint32_t code) {
    // Ten characters and the terminating zero are the most this needs: "0x" and the eight digits
    // of a 32-bit value. Smaller codes are padded, so 5 becomes "0x00000005".
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08x", code);
    return hex;
}

// The ordinals have gaps (4, 5 and 11 are not used), which is why this is a switch and not an
// array indexed by ordinal. Callers must be ready for nullptr.
const char *OperationName(unsigned ordinal) {
    using namespace logger_abi;
    switch (ordinal) {
        case kIsAttached: return "LoggerIsAttached";
        case kOpen: return "LoggerOpen";
        case kClose: return "LoggerClose";
        case kGetRecordSize: return "LoggerGetRecordSize";
        case kReadRecords: return "LoggerReadRecords";
        case kReadCurrent: return "LoggerReadCurrent";
        case kReadConfig: return "LoggerReadConfig";
        case kWriteConfig: return "LoggerWriteConfig";
        case kStartErase: return "LoggerStartErase";
        case kEraseStatus: return "LoggerEraseStatus";
        default: return nullptr;
    }
}

// These tokens are read by scripts: changing the wording of one breaks them, even where the
// English sentence may be reworded freely.
const char *LibraryProblemName(LibraryProblem problem) {
    switch (problem) {
        case LibraryProblem::kNone: return "none";
        case LibraryProblem::kNotAFullPath: return "not-a-full-path";
        case LibraryProblem::kLibraryMissing: return "library-missing";
        case LibraryProblem::kNotAFile: return "not-a-file";
        case LibraryProblem::kCannotRead: return "cannot-read";
        case LibraryProblem::kCannotLoad: return "cannot-load";
        case LibraryProblem::kNotAValidDll: return "not-a-valid-dll";
        case LibraryProblem::kDllForOtherProcessor: return "dll-for-another-processor";
        case LibraryProblem::kNotADeviceLibrary: return "not-a-device-library";
        case LibraryProblem::kOperationMissing: return "operation-missing";
        case LibraryProblem::kBridgeUnusable: return "wine-bridge-unusable";
        case LibraryProblem::kWineMissing: return "wine-missing";
        case LibraryProblem::kWine32Missing: return "wine-32-bit-missing";
        case LibraryProblem::kPrefixOtherUser: return "wine-prefix-of-another-user";
        case LibraryProblem::kPrefixUnusable: return "wine-prefix-unusable";
        case LibraryProblem::kPrefixNotMade: return "wine-prefix-not-made";
        case LibraryProblem::kStartTimedOut: return "start-timed-out";
        case LibraryProblem::kHostEnded: return "host-ended";
        case LibraryProblem::kHostMisunderstood: return "host-misunderstood";
        case LibraryProblem::kCannotStart: return "cannot-start";
        case LibraryProblem::kCrashed: return "crashed";
        case LibraryProblem::kCallTimedOut: return "call-timed-out";
        case LibraryProblem::kStoppedInCall: return "stopped-in-call";
        case LibraryProblem::kWrongSignature: return "wrong-signature";
    }
    // Each enumerator returns above, so this is reached only by a number cast to LibraryProblem
    // that names no kind, such as 24.
    return "unknown";
}

// What `file`, `detail` and `number` mean depends on the kind, as listed at the enumerators:
// `file` may be the logger library, the bridge, a host program or a wine prefix. A new kind needs
// a case here and in LibraryProblemName.
std::string EnglishReason(const LibraryStatus &s) {
    // Built before the kind is known, but used only by the four kinds whose `number` is an exit
    // status; for the others it is dropped.
    const std::string exit = "(exit status " + std::to_string(s.number) + ")";
    switch (s.problem) {
        case LibraryProblem::kNone: return {};
        case LibraryProblem::kNotAFullPath:
            return "the logger library is loaded only by its full path, not \"" + s.file + "\"";
        case LibraryProblem::kLibraryMissing: return "the logger library " + s.file + " does not exist";
        case LibraryProblem::kNotAFile: return "the logger library " + s.file + " is not a regular file";
        case LibraryProblem::kCannotRead: return "cannot read the logger library " + s.file + " (" + s.detail + ")";
        case LibraryProblem::kCannotLoad: return "cannot load the logger library " + s.file + " (" + s.detail + ")";
        case LibraryProblem::kNotAValidDll:
            // Here `number` is a bit width, so 32 reads "not a valid 32-bit Windows DLL".
            return "cannot load " + s.file + ": it is not a valid " + std::to_string(s.number) +
                   "-bit Windows DLL (Windows error 193: damaged, or built for another architecture)";
        case LibraryProblem::kDllForOtherProcessor:
            return "the logger library " + s.file + " is a Windows DLL for another processor, which wine cannot load "
                   "on this PC";
        case LibraryProblem::kNotADeviceLibrary:
            // The "ten" is plain text, not computed: it has to follow the length of
            // logger_abi::kOrdinals by hand.
            return "the logger library " + s.file + " is not a device library: it offers none of the logger's ten "
                   "operations";
        case LibraryProblem::kOperationMissing: {
            const char *name = OperationName(static_cast<unsigned>(s.number));
            // Ordinal 12 gives "it lacks operation 12 (LoggerStartErase)". The "?" stands in for a
            // null name, which must not be appended to a std::string.
            return "the logger library " + s.file + " is not a device library: it lacks operation " +
                   std::to_string(s.number) + " (" + (name ? name : "?") + ")";
        }
        case LibraryProblem::kBridgeUnusable:
            return "the wine bridge library " + s.file + ", which runs a Windows DLL, cannot be used (" + s.detail + ")";
        case LibraryProblem::kWineMissing:
            return "the logger library " + s.file + " is a Windows DLL and needs wine, which is not installed; "
                   "install it with: " + s.detail;
        case LibraryProblem::kWine32Missing:
            // The roles are swapped against most kinds: `detail` opens the sentence as the wine
            // that failed, and `file` is the host program it could not run.
            return s.detail + " cannot run the 32-bit host program " + s.file + " " + exit +
                   ": this wine has no 32-bit support, which a 32-bit DLL needs: " + kWine32Install + WineLog(s.log);
        case LibraryProblem::kPrefixOtherUser:
            return "the wine prefix " + s.file + " belongs to another user; set WINEPREFIX to a folder of your own";
        case LibraryProblem::kPrefixUnusable: return "the wine prefix " + s.file + " cannot be used: " + s.detail;
        case LibraryProblem::kPrefixNotMade:
            return "wine could not make its prefix " + s.file + " " + exit + WineLog(s.log);
        case LibraryProblem::kStartTimedOut:
            return "wine did not start the logger library " + s.file + " within " + Seconds(s.number) + WineLog(s.log);
        case LibraryProblem::kHostEnded:
            return "wine could not run the host program " + s.file + " " + exit + WineLog(s.log);
        case LibraryProblem::kHostMisunderstood:
            return "the host program did not answer as expected while loading " + s.file + WineLog(s.log);
        case LibraryProblem::kCannotStart: return "cannot start " + s.file + ": " + s.detail;
        case LibraryProblem::kCrashed:
            return "the Windows logger library crashed in " + s.operation + " with exception " +
                   ExceptionText(static_cast<uint32_t>(s.number)) +
                   "; it will be started again, and the logger must be opened anew";
        case LibraryProblem::kCallTimedOut:
            return "the Windows logger library did not answer " + s.operation + " within " + Seconds(s.number) +
                   "; it is stopped and will be started again";
        case LibraryProblem::kStoppedInCall:
            return "the Windows logger library stopped during " + s.operation + " " + exit +
                   "; it will be started again, and the logger must be opened anew";
        case LibraryProblem::kWrongSignature:
            return "the Windows logger library's " + s.operation + " takes other arguments than the logger's operation "
                   "(it removed a number of bytes from the stack that fits neither cdecl nor stdcall): not a device "
                   "library of this logger";
    }
    // Only a value outside the enumerators gets here. Its text is empty like that of kNone, so
    // Usable() and not an empty reason tells whether there is a problem.
    return {};
}
