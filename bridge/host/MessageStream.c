// SPDX-License-Identifier: MIT
#include "host/MessageStream.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

static int KeepPrivately(HANDLE handle, HANDLE *kept) {
    // Not inheritable: a program the DLL starts must not get the socket.
    const HANDLE self = GetCurrentProcess();
    return handle != INVALID_HANDLE_VALUE && handle != NULL &&
           DuplicateHandle(self, handle, self, kept, 0, FALSE, DUPLICATE_SAME_ACCESS);
}

int TakeBridgeStream(BridgeStream *stream) {
    if (!KeepPrivately(GetStdHandle(STD_INPUT_HANDLE), &stream->in) ||
        !KeepPrivately(GetStdHandle(STD_OUTPUT_HANDLE), &stream->out))
        return 0;
    // _dup2 closes the handles the C runtime held for fds 0 and 1, which are the socket's originals.
    fflush(stdout);
    if (_dup2(2, 1) != 0) return 0;
    const int nul = _open("NUL", _O_RDONLY);
    if (nul < 0) return 0;
    const int moved = _dup2(nul, 0) == 0;
    _close(nul);
    if (!moved) return 0;
    return SetStdHandle(STD_OUTPUT_HANDLE, (HANDLE)_get_osfhandle(1)) &&
           SetStdHandle(STD_INPUT_HANDLE, (HANDLE)_get_osfhandle(0));
}

// How wine reports a closed socket, depending on the kind of handle it made for it.
static int IsEndOfStream(DWORD error) { return error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE; }

StreamResult ReadMessage(HANDLE in, void *message, DWORD size) {
    char *bytes = message;
    DWORD done = 0;
    while (done < size) {
        DWORD got = 0;
        if (!ReadFile(in, bytes + done, size - done, &got, NULL) && !IsEndOfStream(GetLastError()))
            return STREAM_FAILED;
        if (got == 0) return done == 0 ? STREAM_ENDED : STREAM_FAILED;
        done += got;
    }
    return STREAM_WHOLE;
}

StreamResult WriteMessage(HANDLE out, const void *message, DWORD size) {
    const char *bytes = message;
    DWORD done = 0;
    while (done < size) {
        DWORD put = 0;
        if (!WriteFile(out, bytes + done, size - done, &put, NULL) || put == 0) return STREAM_FAILED;
        done += put;
    }
    return STREAM_WHOLE;
}
