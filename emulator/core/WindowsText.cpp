// SPDX-License-Identifier: MIT
#include "core/WindowsText.h"

#include <windows.h>

std::wstring WideText(std::string_view utf8) {
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // The first call has no output buffer and only returns the length needed; the second fills the
    // string. The explicit input length keeps a terminator out of the count.
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// Measures and then fills, as WideText does in the other direction.
std::string Utf8Text(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    std::string utf8(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

std::string WindowsErrorText(unsigned long code) {
    // FormatMessageW allocates this buffer itself, so it is copied into `text` and then given back
    // with LocalFree.
    wchar_t *message = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t *>(&message), 0, nullptr);
    std::wstring text(message ? message : L"", length);
    LocalFree(message);
    // The system's texts end with a full stop and a line break; ours go mid-sentence.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.')) text.pop_back();
    // A code the system has no text for leaves `text` empty and is shown by its number.
    return text.empty() ? "Windows error " + std::to_string(code) : Utf8Text(text);
}
