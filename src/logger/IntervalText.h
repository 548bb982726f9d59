// SPDX-License-Identifier: MIT
// Sampling intervals as people type them: in the forms of the setup window's list ("15min",
// "90sec", "3hours", "1heure") or as plain seconds.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

constexpr uint32_t kShortestInterval = 1;
constexpr uint32_t kLongestInterval = 24 * 3600;

// A whole number, then optionally one of the list's units (sec, min, hour(s), heure(s)), in any
// letter case, spaces allowed around and between. Nothing for any other text or for a value
// outside kShortestInterval..kLongestInterval seconds.
std::optional<uint32_t> ParseInterval(const QString &text);

// The interval in the largest of the list's English units that divides it: "2hours", "15min", "90sec".
QString FormatInterval(uint32_t seconds);

// The intervals ParseInterval takes, in English words: "1 second to 24 hours".
QString IntervalRangeText();
