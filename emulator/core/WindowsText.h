// SPDX-License-Identifier: MIT
// Text for Win32 calls in RH_Temp.dll: the state folder's paths are UTF-8, the calls take UTF-16.
#pragma once

#include <string>
#include <string_view>

std::wstring WideText(std::string_view utf8);
std::string Utf8Text(std::wstring_view wide);

// The system's one-line description of a GetLastError() code.
std::string WindowsErrorText(unsigned long code);
