// SPDX-License-Identifier: MIT
// Profile files ("ini"): sections in square brackets and key=value lines, with the meaning the
// settings file has always had: section and key names compare without case (ASCII letters), the
// file and the section appear on first write, writing no value removes the key.
// The file is bytes the program does not own: every byte outside the line it writes stays as it
// was, whatever the encoding, a byte-order mark included. A file that starts with the UTF-16LE
// byte-order mark is read and written in UTF-16LE.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// On the bytes of a profile file, without touching the disk.
std::optional<QString> ProfileLookup(std::string_view content, const QString &section, const QString &key);
std::string ProfileUpdate(std::string_view content, const QString &section, const QString &key,
                          const std::optional<QString> &value);
// The integer of a value: leading blanks, an optional sign, decimal digits up to the first other
// character; no digits gives 0.
int ProfileValueToInt(const QString &value);

// On a file. A missing key, or one with an empty value, reads as `defaultValue`. Only a regular
// file is used: a FIFO, device or folder of that name reads as missing and is never written.
int GetPrivateProfileInt(const QString &section, const QString &key, int defaultValue, const QString &path);
// Returns false when the file could not be written.
bool WritePrivateProfileString(const QString &section, const QString &key, const std::optional<QString> &value,
                               const QString &path);
