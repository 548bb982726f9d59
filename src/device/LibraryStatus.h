// SPDX-License-Identifier: MIT
// Why the device library cannot be used, as a kind and its details rather than a sentence: the
// windows word each kind in the user's language, the command line and the logs in English (one
// function for both, so the wording never forks), scripts read the kind's stable name.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// The numbers cross the wine bridge's C interface (logger_abi::BridgeStatus): add at the end only.
enum class LibraryProblem : int32_t {
    kNone = 0,
    kNotAFullPath = 1,           // file: the name given
    kLibraryMissing = 2,         // file
    kNotAFile = 3,               // file: a folder, a FIFO, a device
    kCannotRead = 4,             // file, detail: the system's reason
    kCannotLoad = 5,             // file, detail: the loader's text (dlopen's, or Windows' error and text)
    kNotAValidDll = 6,           // file, number: the host's bits (Windows error 193)
    kDllForOtherProcessor = 7,   // file
    kNotADeviceLibrary = 8,      // file: none of the ten operations
    kOperationMissing = 9,       // file, number: the first ordinal missing
    kBridgeUnusable = 10,        // file: the bridge library, detail: the loader's text
    kWineMissing = 11,           // file, detail: the command that installs it
    kWine32Missing = 12,         // file: the 32-bit host program, detail: the wine that cannot run it,
                                 // number: its exit status, log
    kPrefixOtherUser = 13,       // file: the prefix
    kPrefixUnusable = 14,        // file: the prefix, detail: the system's reason
    kPrefixNotMade = 15,         // file: the prefix, number: wine's exit status, log
    kStartTimedOut = 16,         // file, number: the limit in seconds, log
    kHostEnded = 17,             // file: the host program, number: its exit status, log
    kHostMisunderstood = 18,     // file, log
    kCannotStart = 19,           // file: the program, detail: the system's reason
    kCrashed = 20,               // operation, number: the exception code
    kCallTimedOut = 21,          // operation, number: the limit in seconds
    kStoppedInCall = 22,         // operation, number: the host's exit status
    kWrongSignature = 23,        // operation
};
constexpr int32_t kLastLibraryProblem = static_cast<int32_t>(LibraryProblem::kWrongSignature);

struct LibraryStatus {
    LibraryStatus() = default;
    LibraryStatus(LibraryProblem kind, std::string about, std::string words = {}, int64_t value = 0,
                  std::string wineLog = {})
        : problem(kind), file(std::move(about)), detail(std::move(words)), log(std::move(wineLog)), number(value) {}
    // A problem in a call of the library's: the operation's name, and a number where the kind has one.
    static LibraryStatus InCall(LibraryProblem kind, std::string operationName, int64_t value = 0) {
        LibraryStatus status(kind, {}, {}, value);
        status.operation = std::move(operationName);
        return status;
    }

    LibraryProblem problem = LibraryProblem::kNone;
    std::string file;       // the library, the prefix or the program the problem is about
    std::string detail;     // the system's or the loader's own words, passed on as they came
    std::string operation;  // the operation that failed, by name ("LoggerOpen")
    std::string log;        // where wine's messages are
    int64_t number = 0;     // an ordinal, an exit status, an exception code, a limit in seconds

    bool Usable() const { return problem == LibraryProblem::kNone; }
    bool operator==(const LibraryStatus &) const = default;
};

// The kind's stable name for scripts ("not-a-device-library"); "none" for kNone.
const char *LibraryProblemName(LibraryProblem problem);

// Why the library cannot be used, in one English line without the frame around it ("the logger
// library /x.so does not exist"); empty when it can.
std::string EnglishReason(const LibraryStatus &status);

// The operation's name at `ordinal` ("LoggerEraseStatus"), or nullptr for an ordinal that is none.
const char *OperationName(unsigned ordinal);

// The Windows exceptions a DLL's crash is most likely to raise, in this order; the windows' text
// table names them in the same order.
constexpr int kKnownExceptions = 15;
// Where `code` is among them, or -1.
int KnownExceptionIndex(uint32_t code);
// "0xc0000005", the way Windows writes a code.
std::string ExceptionCodeText(uint32_t code);

// The command that installs what a 32-bit DLL needs: wine with 32-bit support.
extern const char *const kWine32Install;
