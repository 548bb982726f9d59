// Profile files ("ini"): sections in square brackets and key=value lines, with the meaning the
// settings file has always had: section and key names compare without case, the file and the
// section appear on first write, writing no value removes the key, every other line stays as it was.
#pragma once

#include <QString>
#include <optional>

// On the text of a profile file, without touching the disk.
std::optional<QString> ProfileLookup(const QString &content, const QString &section, const QString &key);
QString ProfileUpdate(const QString &content, const QString &section, const QString &key,
                      const std::optional<QString> &value);
// The integer of a value: leading blanks, an optional sign, decimal digits up to the first other
// character; no digits gives 0.
int ProfileValueToInt(const QString &value);

// On a file. A missing key, or one with an empty value, reads as `defaultValue`.
int GetPrivateProfileInt(const QString &section, const QString &key, int defaultValue, const QString &path);
// Returns false when the file could not be written.
bool WritePrivateProfileString(const QString &section, const QString &key, const std::optional<QString> &value,
                               const QString &path);
