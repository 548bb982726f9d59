// SPDX-License-Identifier: MIT
/* The messages between the wine bridge library (Linux) and the host program (Windows, under wine).
 * Plain C so both sides compile it: the bridge with g++, the hosts with mingw gcc.
 *
 * The bridge starts the host with one end of a socketpair as the host's stdin and stdout, then:
 *   bridge -> host  BridgeOpen     once: which DLL to load (a Unix path, as bytes)
 *   host -> bridge  BridgeHello    once: loaded, or why not
 *   bridge -> host  BridgeRequest  one call ...
 *   host -> bridge  BridgeReply    ... and its answer; one call in flight at a time
 * Every message has a fixed size and is sent whole. The host ends when its stdin closes.
 * All numbers are little-endian (both sides are x86). */
#ifndef QM471_BRIDGE_PROTOCOL_H
#define QM471_BRIDGE_PROTOCOL_H

#include <stdint.h>

#define BRIDGE_MAGIC 0x42314D51u /* "QM1B" */
#define BRIDGE_VERSION 1u
#define BRIDGE_MAX_PATH 4096
#define BRIDGE_MAX_DATA 8192 /* the largest LoggerReadRecords chunk */
#define BRIDGE_CONFIG_SIZE 248
#define BRIDGE_MESSAGE_TEXT 512
/* The exit status of `qm471-dllhost --warm-up`, the bridge's first wine run: a wine that could not
 * start the program at all may end with 0 (a 32-bit one under a wine without 32-bit support). */
#define BRIDGE_WARMED_UP 10

typedef struct {
    uint32_t magic;
    uint32_t version;
    uint32_t pathLength; /* bytes of path used, no terminating zero counted */
    char path[BRIDGE_MAX_PATH];
} BridgeOpen;

/* BridgeHello.status */
enum {
    BRIDGE_LOADED = 0,           /* every operation resolved; requests may follow */
    BRIDGE_BAD_OPEN = 1,         /* the open message was not understood */
    BRIDGE_LOAD_FAILED = 2,      /* LoadLibrary failed: windowsError holds GetLastError() (193: wrong architecture) */
    BRIDGE_MISSING_ORDINAL = 3,  /* the DLL lacks operation missingOrdinal */
};

typedef struct {
    uint32_t magic;
    uint32_t version;
    uint32_t status;
    uint32_t windowsError;
    uint32_t missingOrdinal;
    char message[BRIDGE_MESSAGE_TEXT]; /* zero-terminated, empty when loaded: for BRIDGE_LOAD_FAILED
                                          Windows' own text for windowsError, else one line for the log */
} BridgeHello;

typedef struct {
    uint32_t ordinal;                  /* 1, 2, 3, 6, 7, 8, 9, 10, 12 or 13 */
    uint32_t offset;                   /* LoggerReadRecords: byte offset into the recorded data */
    uint32_t count;                    /* LoggerReadRecords: bytes asked, at most BRIDGE_MAX_DATA */
    uint8_t config[BRIDGE_CONFIG_SIZE]; /* what the caller's buffer held before the call, so bytes the
                                          library leaves alone come back unchanged: the record for
                                          9 and 10, the four floats (16 bytes) for 8, the count
                                          (4 bytes) for 6 */
} BridgeRequest;

/* BridgeReply.status */
enum {
    BRIDGE_CALLED = 0,         /* the operation ran: result (and data) hold its answer */
    BRIDGE_BAD_REQUEST = 1,    /* unknown ordinal or a count over BRIDGE_MAX_DATA: nothing was called */
    BRIDGE_BAD_SIGNATURE = 2,  /* 32-bit only: the callee popped a number of bytes that fits neither
                                  cdecl nor stdcall for this operation, so its answer means nothing */
    BRIDGE_CRASHED = 3,        /* the operation raised an exception the DLL did not handle: result holds
                                  its code (0xc0000005 an access violation); the host ends after it */
};

typedef struct {
    uint32_t status;
    int32_t result;  /* int32 results as they are; LoggerReadRecords' 16-bit count and LoggerEraseStatus'
                        character zero-extended */
    uint32_t length; /* bytes of data that hold the operation's out-parameter */
    uint8_t data[BRIDGE_MAX_DATA];
    /* out-parameters by ordinal, in data:
     *   6  LoggerGetRecordSize  4 bytes, the uint32 byte count
     *   7  LoggerReadRecords    the bytes delivered (length = result)
     *   8  LoggerReadCurrent    16 bytes, four floats
     *   9  LoggerReadConfig     248 bytes, the record
     *   10 LoggerWriteConfig    248 bytes, the record as the library left it */
} BridgeReply;

#endif
