// SPDX-License-Identifier: MIT
// A sampling interval as people write it on a command line: "90", "90s", "15m", "2h", "10min",
// "1 hour", "1 heure 30 minutes", "1.5h".
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// One or more parts, each a number and a unit in English or French (s, sec, second(s),
// seconde(s); m, min, minute(s); h, hr, hour(s), heure(s); d, day(s), j, jour(s)), any letter
// case, spaces allowed; or a whole number of seconds alone. A part may have a decimal point or
// comma when the whole comes to whole seconds. Nothing for any other text or a total outside
// kShortestInterval..kLongestInterval.
std::optional<uint32_t> ParseIntervalInput(const QString &text);

// What a refusal says: the forms accepted and the range.
QString IntervalInputForms();
