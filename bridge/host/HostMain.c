// SPDX-License-Identifier: MIT
// qm471-dllhost: runs the maker's Windows RH_Temp.dll under wine for the bridge library, which
// talks to it over a socket given as stdin and stdout (protocol/BridgeProtocol.h).
#include <stdio.h>
#include <string.h>

#include "host/LibraryLoading.h"
#include "host/MessageStream.h"
#include "host/RequestAnswer.h"

enum { HOST_DONE = 0, HOST_STREAM_BROKEN = 1, HOST_NOT_LOADED = 2, HOST_USAGE = 3, HOST_CRASHED = 4 };

static BridgeStream stream;
// Set while an operation runs: a crash then is that call's answer.
static volatile LONG answering;

// A DLL that crashes ends the host at once, after telling the bridge which exception it was (when
// it crashed in a call) and one line in the log: wine's own handling would start its debugger and,
// on a desktop, show a crash window for a program the user never started.
static LONG WINAPI EndOnCrash(EXCEPTION_POINTERS *crash) {
    const DWORD code = crash->ExceptionRecord->ExceptionCode;
    fprintf(stderr, "qm471-dllhost: the DLL crashed (exception 0x%08lx at %p)\n", (unsigned long)code,
            crash->ExceptionRecord->ExceptionAddress);
    fflush(stderr);
    if (answering) {
        static BridgeReply crashed;
        crashed.status = BRIDGE_CRASHED;
        crashed.result = (int32_t)code;
        WriteMessage(stream.out, &crashed, sizeof crashed);
    }
    TerminateProcess(GetCurrentProcess(), HOST_CRASHED);
    return EXCEPTION_EXECUTE_HANDLER;
}

static int AnswerUntilEnd(const Operation operations[OPERATION_SLOTS]) {
    static BridgeReply reply;
    for (;;) {
        BridgeRequest request;
        switch (ReadMessage(stream.in, &request, sizeof request)) {
            case STREAM_ENDED:
                return HOST_DONE;
            case STREAM_FAILED:
                return HOST_STREAM_BROKEN;
            case STREAM_WHOLE:
                break;
        }
        answering = 1;
        AnswerRequest(operations, &request, &reply);
        answering = 0;
        if (WriteMessage(stream.out, &reply, sizeof reply) != STREAM_WHOLE) return HOST_STREAM_BROKEN;
    }
}

int main(int argc, char **argv) {
    // The bridge's first wine run: it only starts wine's server and background programs, which
    // keep the descriptors of the program that started them.
    if (argc == 2 && strcmp(argv[1], "--warm-up") == 0) return BRIDGE_WARMED_UP;
    if (argc != 1) {
        fprintf(stderr, "usage: %s [--warm-up]; the wine bridge starts it with a socket as stdin and stdout\n",
                argv[0]);
        return HOST_USAGE;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(EndOnCrash);
    if (!TakeBridgeStream(&stream)) {
        fprintf(stderr, "qm471-dllhost: cannot take over the bridge's socket (Windows error %lu)\n",
                (unsigned long)GetLastError());
        return HOST_STREAM_BROKEN;
    }
    static BridgeOpen open;
    const StreamResult opened = ReadMessage(stream.in, &open, sizeof open);
    if (opened != STREAM_WHOLE) return opened == STREAM_ENDED ? HOST_DONE : HOST_STREAM_BROKEN;

    Operation operations[OPERATION_SLOTS] = {0};
    BridgeHello hello;
    LoadLibraryAsAsked(&open, operations, &hello);
    if (WriteMessage(stream.out, &hello, sizeof hello) != STREAM_WHOLE) return HOST_STREAM_BROKEN;
    if (hello.status == BRIDGE_LOAD_FAILED) {
        fprintf(stderr, "qm471-dllhost: cannot load the DLL: Windows error %lu, %s\n", (unsigned long)hello.windowsError,
                hello.message);
        return HOST_NOT_LOADED;
    }
    if (hello.status != BRIDGE_LOADED) {
        fprintf(stderr, "qm471-dllhost: %s\n", hello.message);
        return HOST_NOT_LOADED;
    }
    return AnswerUntilEnd(operations);
}
