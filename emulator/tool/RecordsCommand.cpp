// SPDX-License-Identifier: MIT
#include "tool/RecordsCommand.h"

#include "core/NumberText.h"
#include "core/Recording.h"
#include "core/StateFiles.h"
#include "core/StateSession.h"
#include "tool/UsageError.h"

namespace {

using Args = std::vector<std::string>;

constexpr std::size_t kMaxRecordBytes = std::size_t{kMaxCapacityRecords} * kRawRecordSize;

uint32_t WholeArgument(const std::string &what, const std::string &text) {
    const auto value = ParseUint32(text);
    if (!value) throw UsageError("records " + what + " \"" + text + "\" is not a whole number from 0 to 4294967295");
    return *value;
}

void ExpectArguments(const Args &args, std::size_t lowest, std::size_t highest, const char *form) {
    const std::size_t given = args.size() - 2;
    if (given < lowest || given > highest) throw UsageError(std::string("usage: qm471-emu records ") + form);
}

void Generate(const Args &args, const std::string &folder) {
    ExpectArguments(args, 2, 3, "generate COUNT INTERVAL [START]");
    const uint32_t count = WholeArgument("generate: COUNT", args[2]);
    const uint32_t interval = WholeArgument("generate: INTERVAL", args[3]);
    const std::optional<uint32_t> start =
        args.size() == 5 ? std::optional(WholeArgument("generate: START", args[4])) : std::nullopt;

    StateSession session(folder);
    LoggerState &state = session.State();
    if (count > state.capacityRecords)
        throw UsageError("records generate: COUNT " + std::to_string(count) + " is more than the capacity of " +
                         std::to_string(state.capacityRecords) + " records");
    // By default the last record is stamped with the logger's clock now.
    const uint32_t first =
        start.value_or(LoggerClockAt(state, session.Now()) - (count == 0 ? 0 : (count - 1) * interval));
    GenerateRecords(state, count, interval, first, session.Now());
    session.Save();
}

void Load(const Args &args, const std::string &folder) {
    ExpectArguments(args, 1, 1, "load FILE");
    std::optional<std::string> bytes;
    try {
        bytes = ReadWholeFile(args[2], kMaxRecordBytes);
    } catch (const StateError &problem) {
        throw UsageError(std::string("records load: ") + problem.what());
    }
    if (!bytes) throw UsageError("records load: " + args[2] + " does not exist");

    StateSession session(folder);
    LoggerState &state = session.State();
    const std::size_t capacityBytes = std::size_t{state.capacityRecords} * kRawRecordSize;
    if (bytes->size() > capacityBytes)
        throw UsageError("records load: " + args[2] + " holds " + std::to_string(bytes->size()) +
                         " bytes, more than the memory's " + std::to_string(capacityBytes));
    state.records.Replace(std::vector<uint8_t>(bytes->begin(), bytes->end()));
    state.recordingAnchor = session.Now();
    session.Save();
}

void Save(const Args &args, const std::string &folder) {
    ExpectArguments(args, 1, 1, "save FILE");
    StateSession session(folder);
    const std::vector<uint8_t> records = session.State().records.Bytes();
    try {
        WriteFileAtomically(args[2], {reinterpret_cast<const char *>(records.data()), records.size()});
    } catch (const StateError &problem) {
        throw UsageError(std::string("records save: ") + problem.what());
    }
    session.Save();
}

void Capacity(const Args &args, const std::string &folder) {
    ExpectArguments(args, 1, 1, "capacity N");
    const uint32_t capacity = WholeArgument("capacity: N", args[2]);
    if (capacity > kMaxCapacityRecords)
        throw UsageError("records capacity: N " + args[2] + " is more than " + std::to_string(kMaxCapacityRecords));

    StateSession session(folder);
    LoggerState &state = session.State();
    if (state.records.Size() > std::size_t{capacity} * kRawRecordSize)
        throw UsageError("records capacity: the memory already holds " + std::to_string(state.records.Size()) +
                         " bytes, more than " + args[2] + " records");
    state.capacityRecords = capacity;
    session.Save();
}

}  // namespace

void RecordsCommand(const Args &args, const std::string &folder, std::ostream &) {
    if (args.size() < 2) throw UsageError("records: give generate, load, save or capacity");
    const std::string &action = args[1];
    if (action == "generate") return Generate(args, folder);
    if (action == "load") return Load(args, folder);
    if (action == "save") return Save(args, folder);
    if (action == "capacity") return Capacity(args, folder);
    throw UsageError("records: unknown action \"" + action + "\"");
}
