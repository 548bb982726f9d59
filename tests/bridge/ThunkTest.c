// SPDX-License-Identifier: MIT
// The 32-bit host's call path (thunk, calling-convention check, request answering) as Linux i386
// code, run under qemu-i386: cdecl and stdcall operations of every argument shape, results narrower
// than EAX, and callees whose stack use fits neither convention.
#include <stdio.h>
#include <string.h>

#include "host/CallThunkX86.h"
#include "host/RequestAnswer.h"

// A plain C program checks the call path from the bottom up and prints one line for each check.
// Small cdecl and stdcall functions record their arguments through Note and return known EAX
// values; CallCountingPops calls them directly first, then AnswerRequest calls them through tables
// indexed by ordinal. The same operation bodies sit behind both conventions, so one table of
// expected replies serves both. The last tests cover callees whose pops fit neither convention and
// requests that must be refused before a call. Results gather in one failure count, which sets the
// exit code.
#define STDCALL __attribute__((stdcall))
// Works on true arrays only; on an array parameter, which is a pointer, it would give a wrong
// count.
#define COUNT(array) (sizeof(array) / sizeof((array)[0]))

static int failures;

// A failed check is counted and the run goes on, so one run shows all failures.
static void Check(int passed, const char *test, const char *what) {
    printf("%s %s: %s\n", passed ? "ok  " : "FAIL", test, what);
    if (!passed) ++failures;
}

// What the last test operation was called with.
static unsigned calls;
// Three slots suffice because the widest operation takes three arguments. Tests refill this before
// a call where they check arguments, so values from an earlier case cannot pass. The call counter
// is not reset; tests compare it with its value before the call.
static uint32_t seen[3];

static void Note(uint32_t a, uint32_t b, uint32_t c) {
    ++calls;
    seen[0] = a;
    seen[1] = b;
    seen[2] = c;
}

// ---- The thunk alone: pop counts, argument order, EAX --------------------------------------------

static uint32_t NoArgumentsCdecl(void) { return Note(0, 0, 0), 0xA0000000u; }
// Each of these functions returns its own EAX value, so a wrong function called or a lost EAX
// shows in the check.
static uint32_t STDCALL NoArgumentsStdcall(void) { return Note(0, 0, 0), 0xA0000001u; }
static uint32_t OneArgumentCdecl(uint32_t a) { return Note(a, 0, 0), 0xA0000002u; }
static uint32_t STDCALL OneArgumentStdcall(uint32_t a) { return Note(a, 0, 0), 0xA0000003u; }
static uint32_t ThreeArgumentsCdecl(uint32_t a, uint32_t b, uint32_t c) { return Note(a, b, c), 0xA0000004u; }
static uint32_t STDCALL ThreeArgumentsStdcall(uint32_t a, uint32_t b, uint32_t c) { return Note(a, b, c), 0xA0000005u; }
// Pops 8 bytes. Called with fewer than two arguments, it also records whatever lies next on the
// stack.
static uint32_t STDCALL TwoArgumentsStdcall(uint32_t a, uint32_t b) { return Note(a, b, 0), 0xA0000006u; }

// A cdecl callee leaves its arguments for the caller and pops 0; a stdcall callee pops 4 bytes for
// each argument it declares, whatever it was passed. So three arguments give 0 or 12, and the
// two-argument stdcall function called with one still gives 8.
static void TestPopCounts(void) {
    static const struct {
        const char *name;
        Operation function;
        uint32_t argumentCount;
        int32_t popped;
        uint32_t eax;
    } cases[] = {
        {"cdecl, no arguments", (Operation)NoArgumentsCdecl, 0, 0, 0xA0000000u},
        {"stdcall, no arguments", (Operation)NoArgumentsStdcall, 0, 0, 0xA0000001u},
        {"cdecl, one argument", (Operation)OneArgumentCdecl, 1, 0, 0xA0000002u},
        {"stdcall, one argument", (Operation)OneArgumentStdcall, 1, 4, 0xA0000003u},
        {"cdecl, three arguments", (Operation)ThreeArgumentsCdecl, 3, 0, 0xA0000004u},
        {"stdcall, three arguments", (Operation)ThreeArgumentsStdcall, 3, 12, 0xA0000005u},
        {"stdcall of two called with one", (Operation)TwoArgumentsStdcall, 1, 8, 0xA0000006u},
        {"stdcall of one called with none", (Operation)OneArgumentStdcall, 0, 4, 0xA0000003u},
    };
    const uint32_t arguments[3] = {0x11111111u, 0x22222222u, 0x33333333u};
    for (size_t i = 0; i < COUNT(cases); ++i) {
        memset(seen, 0, sizeof seen);
        uint32_t eax = 0;
        const int32_t popped = CallCountingPops(cases[i].function, arguments, cases[i].argumentCount, &eax);
        char what[160];
        snprintf(what, sizeof what, "popped %d (want %d), EAX %08x (want %08x)", popped, cases[i].popped, eax,
                 cases[i].eax);
        Check(popped == cases[i].popped && eax == cases[i].eax, cases[i].name, what);
        int inOrder = 1;
        // Only the arguments really passed are compared; with none passed the check holds
        // trivially.
        for (uint32_t n = 0; n < cases[i].argumentCount; ++n) inOrder &= seen[n] == arguments[n];
        Check(inOrder, cases[i].name, "arguments arrive first to last");
    }
}

// ---- Whole requests against a cdecl and a stdcall library ----------------------------------------

enum { RECORD_SIZE = 0x00ABCDEF, MODEL_OFFSET = 0x38 };

// ReadRecords delivers one byte less than asked, or, when `claimed` is set, all it was asked and
// claims `claimed` bytes; every narrow result carries garbage in the upper bits of EAX, as a callee
// is free to leave there.
static uint32_t claimed;

// The top bit is set to show that this result is passed on as all 32 bits, not cut to a byte or a
// word.
static uint32_t IsAttachedBody(void) { return Note(0, 0, 0), 0x80000001u; }
static uint32_t OpenBody(void) { return Note(0, 0, 0), 0xFFFFFFFFu; }
static uint32_t CloseBody(void) { return Note(0, 0, 0), 0x12345678u; }
static uint32_t GetRecordSizeBody(uint32_t *size) {
    Note((uint32_t)(uintptr_t)size, 0, 0);
    *size = RECORD_SIZE;
    return 1;
}
// Asked for 16 bytes with `claimed` at 0, it writes 15 and returns 0xBEEF000F, whose low 16 bits
// are the count. With `claimed` at 0xFFFF and 100 asked, it writes all 100 but returns 0xBEEFFFFF.
static uint32_t ReadRecordsBody(uint8_t *destination, uint32_t offset, uint32_t count) {
    Note((uint32_t)(uintptr_t)destination, offset, count);
    // The inner test for zero keeps count - 1 from wrapping round to a huge length.
    const uint32_t delivered = claimed ? count : count ? count - 1 : 0;
    // Each byte is the low byte of its absolute offset, so DataAsExpected can work it out again
    // from the request alone.
    for (uint32_t i = 0; i < delivered; ++i) destination[i] = (uint8_t)(offset + i);
    return 0xBEEF0000u | (claimed ? claimed : delivered);
}
static uint32_t ReadCurrentBody(float *values) {
    Note((uint32_t)(uintptr_t)values, 0, 0);
    values[0] = 21.5f;
    values[1] = 45.0f;
    values[3] = 3.0f;  // values[2] is left as the caller had it
    return 1;
}
static uint32_t ReadConfigBody(uint8_t *record) {
    Note((uint32_t)(uintptr_t)record, 0, 0);
    memcpy(record + MODEL_OFFSET, "QM471", 5);
    return 1;
}
// Flipping the first byte shows that the record comes back after a write too; the unusual result 7
// shows that it is passed through rather than turned into 1.
static uint32_t WriteConfigBody(uint8_t *record) {
    Note((uint32_t)(uintptr_t)record, 0, 0);
    record[0] ^= 0xFF;
    return 7;
}
static uint32_t StartEraseBody(void) { return Note(0, 0, 0), 1; }
// The low byte 0x33 is the character '3'; the bits above it are garbage the host has to drop.
static uint32_t EraseStatusBody(void) { return Note(0, 0, 0), 0xFFFFFF33u; }

// These wrappers add nothing but the calling convention. Keeping the behaviour in the shared
// bodies means a difference between the two libraries' results can only come from how they are
// called.
static uint32_t IsAttachedCdecl(void) { return IsAttachedBody(); }
static uint32_t OpenCdecl(void) { return OpenBody(); }
static uint32_t CloseCdecl(void) { return CloseBody(); }
static uint32_t GetRecordSizeCdecl(uint32_t *size) { return GetRecordSizeBody(size); }
static uint32_t ReadRecordsCdecl(uint8_t *destination, uint32_t offset, uint32_t count) {
    return ReadRecordsBody(destination, offset, count);
}
static uint32_t ReadCurrentCdecl(float *values) { return ReadCurrentBody(values); }
static uint32_t ReadConfigCdecl(uint8_t *record) { return ReadConfigBody(record); }
static uint32_t WriteConfigCdecl(uint8_t *record) { return WriteConfigBody(record); }
static uint32_t StartEraseCdecl(void) { return StartEraseBody(); }
static uint32_t EraseStatusCdecl(void) { return EraseStatusBody(); }

static uint32_t STDCALL IsAttachedStdcall(void) { return IsAttachedBody(); }
static uint32_t STDCALL OpenStdcall(void) { return OpenBody(); }
static uint32_t STDCALL CloseStdcall(void) { return CloseBody(); }
static uint32_t STDCALL GetRecordSizeStdcall(uint32_t *size) { return GetRecordSizeBody(size); }
static uint32_t STDCALL ReadRecordsStdcall(uint8_t *destination, uint32_t offset, uint32_t count) {
    return ReadRecordsBody(destination, offset, count);
}
static uint32_t STDCALL ReadCurrentStdcall(float *values) { return ReadCurrentBody(values); }
static uint32_t STDCALL ReadConfigStdcall(uint8_t *record) { return ReadConfigBody(record); }
static uint32_t STDCALL WriteConfigStdcall(uint8_t *record) { return WriteConfigBody(record); }
static uint32_t STDCALL StartEraseStdcall(void) { return StartEraseBody(); }
static uint32_t STDCALL EraseStatusStdcall(void) { return EraseStatusBody(); }

// The index is the request's ordinal. Slots not named here, such as 0, 4, 5 and 11, are null, and
// TestBadRequests relies on that. The casts drop the real signatures, so these entries are to be
// called through the thunk with the right argument count.
static const Operation kCdeclLibrary[OPERATION_SLOTS] = {
    [1] = (Operation)IsAttachedCdecl,    [2] = (Operation)OpenCdecl,         [3] = (Operation)CloseCdecl,
    [6] = (Operation)GetRecordSizeCdecl, [7] = (Operation)ReadRecordsCdecl,  [8] = (Operation)ReadCurrentCdecl,
    [9] = (Operation)ReadConfigCdecl,    [10] = (Operation)WriteConfigCdecl, [12] = (Operation)StartEraseCdecl,
    [13] = (Operation)EraseStatusCdecl,
};
static const Operation kStdcallLibrary[OPERATION_SLOTS] = {
    [1] = (Operation)IsAttachedStdcall,    [2] = (Operation)OpenStdcall,         [3] = (Operation)CloseStdcall,
    [6] = (Operation)GetRecordSizeStdcall, [7] = (Operation)ReadRecordsStdcall,  [8] = (Operation)ReadCurrentStdcall,
    [9] = (Operation)ReadConfigStdcall,    [10] = (Operation)WriteConfigStdcall, [12] = (Operation)StartEraseStdcall,
    [13] = (Operation)EraseStatusStdcall,
};

// The request's config bytes: all different, so a byte moved or lost shows.
static void FillConfig(BridgeRequest *request) {
    // The values run 1, 8, 15 and so on, cut to a byte. As 7 and 256 share no factor, none repeats
    // within 256 bytes.
    for (size_t i = 0; i < sizeof request->config; ++i) request->config[i] = (uint8_t)(i * 7 + 1);
}

// The reply's data: what the library wrote over the request's config bytes, the rest unchanged.
static int DataAsExpected(uint32_t ordinal, const BridgeRequest *request, const BridgeReply *reply) {
    // Starting from the request's bytes means that whatever the library leaves alone is expected
    // back unchanged.
    uint8_t expected[BRIDGE_CONFIG_SIZE];
    memcpy(expected, request->config, sizeof expected);
    switch (ordinal) {
        case 6: {
            const uint32_t size = RECORD_SIZE;
            return memcmp(reply->data, &size, 4) == 0;
        }
        case 7:
            // Only the delivered bytes are compared. The length itself is checked in TestRequests,
            // so a reply of length 0 would pass here but fail there.
            for (uint32_t i = 0; i < reply->length; ++i)
                if (reply->data[i] != (uint8_t)(request->offset + i)) return 0;
            return 1;
        case 8: {
            const float values[3] = {21.5f, 45.0f, 3.0f};
            memcpy(expected, &values[0], 4);
            memcpy(expected + 4, &values[1], 4);
            // The third value belongs to values[3], at byte 12. Bytes 8 to 11 keep the request's
            // 57, 64, 71 and 78.
            memcpy(expected + 12, &values[2], 4);
            return memcmp(reply->data, expected, 16) == 0;
        }
        case 9:
            memcpy(expected + MODEL_OFFSET, "QM471", 5);
            return memcmp(reply->data, expected, sizeof expected) == 0;
        case 10:
            expected[0] ^= 0xFF;
            return memcmp(reply->data, expected, sizeof expected) == 0;
        default:
            return 1;
    }
}

// Runs one table of requests against a library and checks the status, the narrowed result, the
// length, the data and the arguments the callee saw. For example, 16 bytes asked at 0xFFFFFFF0
// must give result 15, length 15 and data 0xF0 to 0xFE. When 0xFFFF is claimed for 100 asked, the
// result stays 0xFFFF but the length stops at 100.
static void TestRequests(const char *convention, const Operation library[OPERATION_SLOTS]) {
    static const struct {
        const char *name;
        uint32_t ordinal, offset, count, claimed;
        int32_t result;
        uint32_t length;
        uint32_t argumentCount;  // checked against what the library saw
    } cases[] = {
        {"IsAttached keeps all 32 bits", 1, 0, 0, 0, (int32_t)0x80000001u, 0, 0},
        {"Open's -1", 2, 0, 0, 0, -1, 0, 0},
        {"Close", 3, 0, 0, 0, 0x12345678, 0, 0},
        {"GetRecordSize sends back the count", 6, 0, 0, 0, 1, 4, 1},
        {"ReadRecords of a whole chunk: AX only", 7, 0x00012345, BRIDGE_MAX_DATA, 0, BRIDGE_MAX_DATA - 1,
         BRIDGE_MAX_DATA - 1, 3},
        {"ReadRecords of a few bytes", 7, 0xFFFFFFF0u, 16, 0, 15, 15, 3},
        {"ReadRecords claiming more than asked sends only what was asked", 7, 0, 100, 0xFFFF, 0xFFFF, 100, 3},
        {"ReadCurrent leaves the unread float alone", 8, 0, 0, 0, 1, 16, 1},
        {"ReadConfig leaves the bytes it does not fill", 9, 0, 0, 0, 1, BRIDGE_CONFIG_SIZE, 1},
        {"WriteConfig sends back the record as left", 10, 0, 0, 0, 7, BRIDGE_CONFIG_SIZE, 1},
        {"StartErase", 12, 0, 0, 0, 1, 0, 0},
        {"EraseStatus: AL only", 13, 0, 0, 0, '3', 0, 0},
    };
    static BridgeRequest request;
    // The reply is not cleared between cases, so a field AnswerRequest failed to set would still
    // hold the previous case's value.
    static BridgeReply reply;
    for (size_t i = 0; i < COUNT(cases); ++i) {
        memset(&request, 0, sizeof request);
        request.ordinal = cases[i].ordinal;
        request.offset = cases[i].offset;
        request.count = cases[i].count;
        FillConfig(&request);
        claimed = cases[i].claimed;
        // The filler differs from the offsets and counts in the table, so an argument that was
        // never recorded cannot pass for one that arrived.
        memset(seen, 0xEE, sizeof seen);
        const unsigned callsBefore = calls;
        AnswerRequest(library, &request, &reply);

        char name[160];
        snprintf(name, sizeof name, "%s, %s", convention, cases[i].name);
        char what[200];
        snprintf(what, sizeof what, "status %u, result %d (want %d), length %u (want %u)", reply.status, reply.result,
                 cases[i].result, reply.length, cases[i].length);
        // Exactly one more call: a host that tried the operation a second time would fail here.
        Check(reply.status == BRIDGE_CALLED && calls == callsBefore + 1 && reply.result == cases[i].result &&
                  reply.length == cases[i].length,
              name, what);
        Check(DataAsExpected(cases[i].ordinal, &request, &reply), name, "out-parameter as the library left it");
        if (cases[i].argumentCount > 0)
            Check(seen[0] == (uint32_t)(uintptr_t)reply.data, name, "the out-buffer is the reply's data");
        if (cases[i].argumentCount == 3)
            Check(seen[1] == cases[i].offset && seen[2] == cases[i].count, name,
                  "offset and a zero-extended 16-bit count arrive");
    }
}

// ---- Callees that fit neither convention, and requests that call nothing --------------------------

static void TestWrongSignatures(void) {
    // Only two pop counts are acceptable for an operation: 0, or 4 times its number of arguments.
    // Ordinal 7 takes three arguments, so 0 or 12 would do and the 4 and 8 here do not. The
    // mismatch shows only after the callee has returned, which is why a call is still counted
    // while result and length must be 0.
    static const struct {
        const char *name;
        uint32_t ordinal;
        Operation function;
    } cases[] = {
        {"an operation of no arguments popping 4 bytes", 1, (Operation)OneArgumentStdcall},
        {"an operation of one argument popping 8 bytes", 6, (Operation)TwoArgumentsStdcall},
        {"an operation of three arguments popping 4 bytes", 7, (Operation)OneArgumentStdcall},
        {"an operation of three arguments popping 8 bytes", 7, (Operation)TwoArgumentsStdcall},
    };
    static BridgeRequest request;
    static BridgeReply reply;
    for (size_t i = 0; i < COUNT(cases); ++i) {
        // Only the slot under test is filled, so no other operation can answer in its place.
        Operation library[OPERATION_SLOTS] = {0};
        library[cases[i].ordinal] = cases[i].function;
        memset(&request, 0, sizeof request);
        request.ordinal = cases[i].ordinal;
        request.count = 10;
        const unsigned callsBefore = calls;
        AnswerRequest(library, &request, &reply);
        char what[120];
        snprintf(what, sizeof what, "status %u (want %u), result %d, length %u", reply.status, BRIDGE_BAD_SIGNATURE,
                 reply.result, reply.length);
        // Reaching the check at all means the thunk gave the stack back as it found it.
        Check(
            reply.status == BRIDGE_BAD_SIGNATURE && calls == callsBefore + 1 && reply.result == 0 && reply.length == 0,
            cases[i].name, what);
    }
}

static void TestBadRequests(void) {
    // The ordinals name empty slots or lie beyond the last operation. The two counts go with
    // ordinal 7, which the library does have, so only the count can be the reason for refusal. Cut
    // to 16 bits, 0x10010 would become 16 and look like a small valid request; the limit must be
    // applied to the full value.
    static const struct {
        const char *name;
        uint32_t ordinal, count;
    } cases[] = {
        {"ordinal 0", 0, 0},
        {"ordinal 4", 4, 0},
        {"ordinal 5", 5, 0},
        {"ordinal 11", 11, 0},
        {"ordinal 14", 14, 0},
        {"ordinal 0xFFFFFFFF", 0xFFFFFFFFu, 0},
        {"a count over the largest chunk", 7, BRIDGE_MAX_DATA + 1},
        {"a count that a 16-bit cut would shrink", 7, 0x10010},
    };
    static BridgeRequest request;
    static BridgeReply reply;
    for (size_t i = 0; i < COUNT(cases); ++i) {
        memset(&request, 0, sizeof request);
        request.ordinal = cases[i].ordinal;
        request.count = cases[i].count;
        const unsigned callsBefore = calls;
        AnswerRequest(kCdeclLibrary, &request, &reply);
        // The unchanged call counter proves the refusal came before the library was entered.
        Check(reply.status == BRIDGE_BAD_REQUEST && calls == callsBefore && reply.length == 0, cases[i].name,
              "refused, nothing called");
    }
}

// The thunk is tested first, as the later tests all reach the library through it. The exit code is
// 1 on any failure, whatever their number.
int main(void) {
    TestPopCounts();
    TestRequests("cdecl", kCdeclLibrary);
    TestRequests("stdcall", kStdcallLibrary);
    TestWrongSignatures();
    TestBadRequests();
    printf("%s: %d failed\n", failures ? "FAILED" : "passed", failures);
    return failures ? 1 : 0;
}
