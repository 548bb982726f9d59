// SPDX-License-Identifier: MIT
// Faults the tool can switch on to make the emulated logger misbehave in one chosen way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t kDefaultEraseSteps = 14;

struct Faults {
    bool open = false;
    bool readConfig = false;
    bool writeConfig = false;
    bool readCurrent = false;
    bool recordSize = false;
    bool eraseStart = false;
    std::optional<uint32_t> reportSize;        // size reported regardless of the data
    std::optional<uint32_t> readFailAt;        // a read covering this byte offset fails
    std::optional<uint32_t> shortRead;         // most bytes one read delivers
    std::optional<uint32_t> unplugAfterReads;  // the plug is pulled after this many record reads
    std::optional<uint32_t> eraseSteps;        // polls answered "1" before the final reply
    std::optional<char> eraseReply;            // final erase reply instead of "3"
};

// Sets one fault from its text form, "NAME" or "NAME=VALUE". Returns an error naming what is
// wrong, or an empty string when the fault was set.
std::string ApplyFault(Faults &faults, std::string_view text);

// The active faults in the text form ApplyFault reads.
std::vector<std::string> DescribeFaults(const Faults &faults);
