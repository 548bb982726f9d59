// SPDX-License-Identifier: MIT
#include "core/Faults.h"

#include <array>
#include <limits>

#include "core/NumberText.h"

namespace {

// Turns a fault's text form into a field of Faults and back again. Two tables pair names with
// member pointers: ApplyFault looks the name up in the switches, then in the counts, and last
// compares it with the erase reply, which takes a character. DescribeFaults walks the same tables,
// so a new row is both parsed and listed. A refused text leaves the faults as they were.
struct SwitchFault {
    std::string_view name;
    bool Faults::*field;
};

constexpr std::array kSwitchFaults = {
    SwitchFault{"open", &Faults::open},
    SwitchFault{"read-config", &Faults::readConfig},
    SwitchFault{"write-config", &Faults::writeConfig},
    SwitchFault{"read-current", &Faults::readCurrent},
    SwitchFault{"record-size", &Faults::recordSize},
    SwitchFault{"erase-start", &Faults::eraseStart},
};

// Both bounds are inclusive. An unset field means no fault, which differs from a set zero.
struct CountFault {
    std::string_view name;
    std::optional<uint32_t> Faults::*field;
    uint32_t lowest;
    uint32_t highest;
};

constexpr uint32_t kU32Max = std::numeric_limits<uint32_t>::max();

constexpr std::array kCountFaults = {
    CountFault{"report-size", &Faults::reportSize, 0, kU32Max},
    CountFault{"read-fail-at", &Faults::readFailAt, 0, kU32Max},
    // A read answers with a 16-bit count, so no short read can be longer.
    CountFault{"short-read", &Faults::shortRead, 1, std::numeric_limits<uint16_t>::max()},
    CountFault{"unplug-after-reads", &Faults::unplugAfterReads, 1, kU32Max},
    CountFault{"erase-steps", &Faults::eraseSteps, 0, kU32Max},
};

constexpr std::string_view kEraseReply = "erase-reply";

std::string ApplyEraseReply(Faults &faults, std::string_view value) {
    // The range starts at '!', so a space is refused along with control characters.
    if (value.size() != 1 || value[0] < '!' || value[0] > '~')
        return "fault erase-reply needs one printable character, not \"" + std::string(value) + "\"";
    faults.eraseReply = value[0];
    return {};
}

}  // namespace

std::string ApplyFault(Faults &faults, std::string_view text) {
    // Only the first equals sign splits, so "erase-reply==" sets the reply to '='. Without one,
    // substr takes the whole text as the name.
    const auto equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    // Kept apart from an empty value so that "open=" is refused while "open" is accepted.
    const bool hasValue = equals != std::string_view::npos;
    const std::string_view value = hasValue ? text.substr(equals + 1) : std::string_view{};

    for (const auto &fault : kSwitchFaults) {
        if (name != fault.name) continue;
        if (hasValue) return "fault " + std::string(name) + " takes no value";
        faults.*fault.field = true;
        return {};
    }
    for (const auto &fault : kCountFaults) {
        if (name != fault.name) continue;
        if (!hasValue) return "fault " + std::string(name) + " needs a value: " + std::string(name) + "=N";
        const auto number = ParseUint32(value);
        // The empty optional is tested before it is read. "short-read=0" parses but falls below
        // its lowest value of 1.
        if (!number || *number < fault.lowest || *number > fault.highest)
            return "fault " + std::string(name) + " needs a whole number from " + std::to_string(fault.lowest) +
                   " to " + std::to_string(fault.highest) + ", not \"" + std::string(value) + "\"";
        faults.*fault.field = *number;
        return {};
    }
    if (name == kEraseReply) {
        if (!hasValue) return "fault erase-reply needs a value: erase-reply=CHAR";
        return ApplyEraseReply(faults, value);
    }
    return "unknown fault \"" + std::string(name) + "\"";
}

std::vector<std::string> DescribeFaults(const Faults &faults) {
    std::vector<std::string> active;
    for (const auto &fault : kSwitchFaults)
        if (faults.*fault.field) active.emplace_back(fault.name);
    // The condition tests whether the optional is set, not its number, so "erase-steps=0" is
    // listed too.
    for (const auto &fault : kCountFaults)
        if (const auto &value = faults.*fault.field)
            active.push_back(std::string(fault.name) + "=" + std::to_string(*value));
    if (faults.eraseReply) active.push_back(std::string(kEraseReply) + "=" + *faults.eraseReply);
    return active;
}
