// SPDX-License-Identifier: MIT
#include "core/StateText.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "core/NumberText.h"

namespace {

const char *YesNo(bool value) { return value ? "yes" : "no"; }

// Only these two lower-case words count. Anything else gives nullopt, which makes ParseStateText
// refuse the line.
std::optional<bool> ParseYesNo(std::string_view text) {
    if (text == "yes") return true;
    if (text == "no") return false;
    return std::nullopt;
}

// Gives "auto", "21.5 40" or, with a battery value, "21.5 40 3". ParseCurrent tells the last two
// apart by the number of values, so the order must stay the same in both.
std::string CurrentText(const CurrentSetting &current) {
    if (!current.fixed) return "auto";
    // Appended piece by piece: GCC 12 at -O3 takes `" " + std::string` for an overlapping copy.
    std::string text = FloatText(current.temperature);
    text += ' ';
    text += FloatText(current.humidity);
    if (current.battery) {
        text += ' ';
        text += FloatText(*current.battery);
    }
    return text;
}

// Takes back what CurrentText writes. `current` is assigned only once the whole text has been
// accepted, so a bad value leaves it as it was.
bool ParseCurrent(std::string_view text, CurrentSetting &current) {
    if (text == "auto") {
        current = CurrentSetting{};
        return true;
    }
    std::vector<float> values;
    while (!text.empty()) {
        const auto space = text.find(' ');
        const auto value = ParseFiniteFloat(text.substr(0, space));
        if (!value) return false;
        values.push_back(*value);
        // For "21.5 40" the first round leaves "40". The second finds no space, takes the rest as
        // the last value and empties the text, which ends the loop.
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    }
    // An empty text also ends here, with no values at all.
    if (values.size() != 2 && values.size() != 3) return false;
    current = CurrentSetting{true, values[0], values[1], std::nullopt};
    if (values.size() == 3) current.battery = values[2];
    return true;
}

// "idle" and "0" differ: "0" is an active erase with no polls left, while "idle" clears the
// progress.
bool ParseErase(std::string_view text, EraseProgress &erase) {
    if (text == "idle") {
        erase = EraseProgress{};
        return true;
    }
    const auto polls = ParseUint32(text);
    if (!polls) return false;
    erase = EraseProgress{true, *polls};
    return true;
}

// Both limits are themselves accepted. A time outside them is treated like text that is not a
// number, so the line is refused.
std::optional<int64_t> ParseTime(std::string_view text) {
    const auto value = ParseInt64(text);
    if (!value || *value < -kTimeLimit || *value > kTimeLimit) return std::nullopt;
    return value;
}

// Joins storing and checking for the one-line settings below: a failed parse leaves `target` alone
// and returns false.
template <typename T>
bool Assign(std::optional<T> parsed, T &target) {
    if (parsed) target = *parsed;
    return parsed.has_value();
}

// One key=value line into the state; false when the key is unknown or the value does not parse.
bool ParseSetting(std::string_view key, std::string_view value, LoggerState &state,
                  std::optional<uint64_t> &recordBytes, std::string &faultError) {
    // Keys may come in any order and may be left out. When one of the plain settings is repeated,
    // the last line wins.
    if (key == "plugged") return Assign(ParseYesNo(value), state.plugged);
    if (key == "open") return Assign(ParseYesNo(value), state.open);
    if (key == "clock-set-at") return Assign(ParseTime(value), state.clockSetAt);
    if (key == "capacity") {
        const auto capacity = ParseUint32(value);
        // The parse is tested first, so `*capacity` is read only when it holds a number. LoadState
        // builds its size limit for records.bin from the same maximum.
        return capacity && *capacity <= kMaxCapacityRecords && Assign(capacity, state.capacityRecords);
    }
    if (key == "record-bytes") {
        // Read as signed and then checked, so a negative length is refused rather than turned into
        // a huge unsigned one. It goes to `recordBytes` because only LoadState needs it, to decide
        // how much of records.bin to keep.
        const auto bytes = ParseInt64(value);
        if (!bytes || *bytes < 0) return false;
        recordBytes = static_cast<uint64_t>(*bytes);
        return true;
    }
    if (key == "recording-anchor") return Assign(ParseTime(value), state.recordingAnchor);
    if (key == "current") return ParseCurrent(value, state.current);
    if (key == "battery-since") return Assign(ParseTime(value), state.batterySince);
    if (key == "erase") return ParseErase(value, state.erase);
    if (key == "fault") {
        // An empty message means the fault was accepted. Otherwise the text travels up through
        // `faultError`, and ParseStateText adds it to its own error in brackets.
        faultError = ApplyFault(state.faults, value);
        return faultError.empty();
    }
    if (key == "record-reads") return Assign(ParseUint32(value), state.recordReads);
    if (key == "trace") return Assign(ParseYesNo(value), state.trace);
    if (key == "time-offset") return Assign(ParseTime(value), state.clock.offsetSeconds);
    if (key == "time-frozen-at") {
        // The word "no" stands for a clock that is not frozen, as FormatStateText writes it, so 0
        // remains usable as a time to freeze at.
        if (value == "no") {
            state.clock.frozenAt.reset();
            return true;
        }
        const auto at = ParseTime(value);
        if (at) state.clock.frozenAt = *at;
        return at.has_value();
    }
    return false;
}

// The line as it can be shown on one terminal line.
std::string Printable(std::string_view line) {
    std::string text(line);
    for (char &c : text)
        if (c < ' ' || c > '~') c = '?';
    return text;
}

}  // namespace

std::string FloatText(float value) {
    char buffer[32];
    // Without a precision, std::to_chars picks the shortest form that reads back exactly. It
    // writes no terminator, so the string's end comes from `result.ptr`.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Each key here needs its counterpart in ParseSetting, or the next load fails on that line.
// SaveState compares this text with the stored one, so the same state must give the same text.
std::string FormatStateText(const LoggerState &state) {
    std::ostringstream out;
    out << "# Emulated logger settings; change them with qm471-emu. Times are emulator seconds since 1970.\n"
        << "plugged=" << YesNo(state.plugged) << "\n"
        << "open=" << YesNo(state.open) << "\n"
        << "clock-set-at=" << state.clockSetAt << "\n"
        << "capacity=" << state.capacityRecords << "\n"
        << "record-bytes=" << state.records.Size() << "\n"
        << "recording-anchor=" << state.recordingAnchor << "\n"
        << "current=" << CurrentText(state.current) << "\n"
        << "battery-since=" << state.batterySince << "\n"
        << "erase=" << (state.erase.active ? std::to_string(state.erase.pollsLeft) : "idle") << "\n";
    // One line per fault, so this key may appear several times or not at all.
    for (const auto &fault : DescribeFaults(state.faults)) out << "fault=" << fault << "\n";
    out << "record-reads=" << state.recordReads << "\n"
        << "trace=" << YesNo(state.trace) << "\n"
        << "time-offset=" << state.clock.offsetSeconds << "\n"
        << "time-frozen-at="
        << (state.clock.frozenAt ? std::to_string(*state.clock.frozenAt) : std::string("no")) << "\n";
    return out.str();
}

// Settings are applied line by line, so after an error `state` already holds the lines before the
// bad one. LoadState throws in that case and drops the partly filled state.
std::string ParseStateText(std::string_view text, LoggerState &state, std::optional<uint64_t> &recordBytes) {
    int lineNumber = 0;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        // A last line without a line break is still read; it empties the text and ends the loop.
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        // Splits at the first '=', so any later one belongs to the value.
        const auto equals = line.find('=');
        std::string faultError;
        if (equals == std::string_view::npos ||
            !ParseSetting(line.substr(0, equals), line.substr(equals + 1), state, recordBytes, faultError)) {
            return Printable("line " + std::to_string(lineNumber) + " \"" + std::string(line) +
                             "\" is not understood" + (faultError.empty() ? "" : " (" + faultError + ")"));
        }
    }
    return {};
}
