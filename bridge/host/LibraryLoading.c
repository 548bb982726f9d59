// SPDX-License-Identifier: MIT
#include "host/LibraryLoading.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>

// Wine's own export of kernel32: a Unix path as the Windows path wine maps it to, HeapAlloc'ed.
typedef WCHAR *(CDECL *UnixToDosPath)(const char *unixPath);

// The path for messages: its bytes as sent, cut to what fits, control characters shown as '?'
// so the message stays one line.
static void PrintablePath(const char *path, char *text, size_t size) {
    snprintf(text, size, "%s", path);
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise compare as
    // negative and turn into '?'.
    for (char *c = text; *c; ++c)
        if ((unsigned char)*c < 0x20 || *c == 0x7F) *c = '?';
}

// Both branches return memory from the process heap, so the caller frees either with HeapFree;
// NULL means no path could be made.
static WCHAR *WindowsPathOf(const char *unixPath) {
    const UnixToDosPath toDos =
        (UnixToDosPath)(void (*)(void))GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name");
    if (toDos) return toDos(unixPath);
    // Without the export, wine's default drive Z: is the Unix root.
    const int units = MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, NULL, 0);
    if (units <= 0) return NULL;
    // A source length of -1 makes units include the terminating NUL: "/a.dll" gives 7, and two
    // more hold "Z:", 9 in all.
    WCHAR *path = HeapAlloc(GetProcessHeap(), 0, (2 + (size_t)units) * sizeof(WCHAR));
    if (!path) return NULL;
    path[0] = L'Z';
    path[1] = L':';
    MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, path + 2, units);
    for (WCHAR *c = path + 2; *c; ++c)
        if (*c == L'/') *c = L'\\';
    return path;
}

// Windows' own text for `error`, on one line: the bridge words the rest.
static void DescribeLoadFailure(DWORD error, char *message, size_t size) {
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0, message, (DWORD)size,
                   NULL);
    message[strcspn(message, "\r\n")] = '\0';
}

// The length is checked before memchr relies on it. A NUL inside the path is refused because the C
// string made from it would end early and name another file.
static int Understood(const BridgeOpen *open) {
    return open->magic == BRIDGE_MAGIC && open->version == BRIDGE_VERSION && open->pathLength > 0 &&
           open->pathLength <= BRIDGE_MAX_PATH && !memchr(open->path, '\0', open->pathLength);
}

void LoadLibraryAsAsked(const BridgeOpen *open, Operation operations[OPERATION_SLOTS], BridgeHello *hello) {
    memset(hello, 0, sizeof *hello);
    hello->magic = BRIDGE_MAGIC;
    hello->version = BRIDGE_VERSION;
    if (!Understood(open)) {
        hello->status = BRIDGE_BAD_OPEN;
        snprintf(hello->message, sizeof hello->message,
                 "the host program (protocol version %u) did not understand the request to load a DLL", BRIDGE_VERSION);
        return;
    }
    char unixPath[BRIDGE_MAX_PATH + 1];
    memcpy(unixPath, open->path, open->pathLength);
    unixPath[open->pathLength] = '\0';
    char file[300];
    PrintablePath(unixPath, file, sizeof file);

    WCHAR *windowsPath = WindowsPathOf(unixPath);
    // Altered search path: DLLs beside the maker's DLL are found as they would be on Windows.
    const HMODULE library = windowsPath ? LoadLibraryExW(windowsPath, NULL, LOAD_WITH_ALTERED_SEARCH_PATH) : NULL;
    const DWORD error = windowsPath ? GetLastError() : ERROR_BAD_PATHNAME;
    HeapFree(GetProcessHeap(), 0, windowsPath);
    if (!library) {
        hello->status = BRIDGE_LOAD_FAILED;
        hello->windowsError = error;
        DescribeLoadFailure(error, hello->message, sizeof hello->message);
        return;
    }
    for (unsigned i = 0; i < OPERATION_COUNT; ++i) {
        const unsigned ordinal = kOperationOrdinals[i];
        operations[ordinal] = (Operation)GetProcAddress(library, MAKEINTRESOURCEA(ordinal));
        if (!operations[ordinal]) {
            hello->status = BRIDGE_MISSING_ORDINAL;
            hello->missingOrdinal = ordinal;
            snprintf(hello->message, sizeof hello->message, "%s has no operation with ordinal %u", file, ordinal);
            return;
        }
    }
    hello->status = BRIDGE_LOADED;
}
