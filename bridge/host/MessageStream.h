// SPDX-License-Identifier: MIT
// Whole fixed-size messages over the bridge's socket, which wine gives the host as a file handle.
#ifndef QM471_HOST_MESSAGE_STREAM_H
#define QM471_HOST_MESSAGE_STREAM_H

#include <windows.h>

typedef enum {
    STREAM_WHOLE,   // the message arrived or went whole
    STREAM_ENDED,   // the bridge closed the stream between two messages
    STREAM_FAILED,  // a read or write error, or the stream ended inside a message
} StreamResult;

// The socket, kept for the host alone once the standard handles point elsewhere.
typedef struct {
    HANDLE in;
    HANDLE out;
} BridgeStream;

// Takes the socket the bridge gave as stdin and stdout, then points the process's stdout (Win32
// handle and C runtime) at stderr and its stdin at NUL, so nothing the DLL prints or starts can
// write into the stream or hold it open. Returns 0 when a handle could not be set up.
int TakeBridgeStream(BridgeStream *stream);

StreamResult ReadMessage(HANDLE in, void *message, DWORD size);
StreamResult WriteMessage(HANDLE out, const void *message, DWORD size);

#endif
