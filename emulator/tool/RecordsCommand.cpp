// SPDX-License-Identifier: MIT
#include <memory>

#include "commandline/ParseArguments.h"
#include "core/NumberText.h"
#include "core/Recording.h"
#include "core/StateFiles.h"
#include "core/StateSession.h"
#include "tool/Commands.h"
#include "tool/UsageError.h"

namespace {

using Words = std::vector<std::string>;

// Fills, loads, saves and resizes the emulated logger's memory of records. DefineRecordsCommand
// registers the actions with the parser, which stores their words as text, and the chosen action
// runs later, once the state folder is known. Each action opens a StateSession on that folder,
// works on its LoggerState and ends with session.Save(), so an exception on the way skips that
// save. Numbers and input files are checked before the session opens, and limits that depend on
// the state are checked before the state is changed. The byte limit below, 1048576 records of 16
// bytes or 16777216 bytes, bounds a file read before the logger's own capacity is known.
constexpr std::size_t kMaxRecordBytes = std::size_t{kMaxCapacityRecords} * kRawRecordSize;

// Turns an argument's text into a number or a UsageError. `what` carries the action and its colon,
// so "generate: COUNT" with the text "x" starts the message with: records generate: COUNT "x".
uint32_t WholeArgument(const std::string &what, const std::string &text) {
    const auto value = ParseUint32(text);
    if (!value) throw UsageError("records " + what + " \"" + text + "\" is not a whole number from 0 to 4294967295");
    return *value;
}

// Holds the arguments as typed, so that WholeArgument words the error for a bad number.
struct GenerateArguments {
    std::string count;
    std::string interval;
    Words start;  // empty or one
};

void Generate(const GenerateArguments &arguments, const std::string &folder) {
    const uint32_t count = WholeArgument("generate: COUNT", arguments.count);
    const uint32_t interval = WholeArgument("generate: INTERVAL", arguments.interval);
    const std::optional<uint32_t> start =
        arguments.start.empty() ? std::nullopt
                                : std::optional(WholeArgument("generate: START", arguments.start.front()));

    // The numbers are parsed by now, so a mistyped one fails without opening the state.
    StateSession session(folder);
    LoggerState &state = session.State();
    if (count > state.capacityRecords)
        throw UsageError("records generate: COUNT " + std::to_string(count) + " is more than the capacity of " +
                         std::to_string(state.capacityRecords) + " records");
    // By default the last record is stamped with the logger's clock now.
    const uint32_t first =
        start.value_or(LoggerClockAt(state, session.Now()) - (count == 0 ? 0 : (count - 1) * interval));
    // With COUNT 3, INTERVAL 60, no START and a clock at 1000, first is 1000 - 2 * 60 = 880, for
    // stamps 880, 940 and 1000. COUNT 0 is handled apart because count - 1 would wrap to
    // 4294967295.
    GenerateRecords(state, count, interval, first, session.Now());
    session.Save();
}

void Load(const std::string &file, const std::string &folder) {
    std::optional<std::string> bytes;
    try {
        bytes = ReadWholeFile(file, kMaxRecordBytes);
    } catch (const StateError &problem) {
        // An unreadable FILE is bad input, not a broken state, so the StateError is turned into a
        // UsageError and the tool exits with 2 instead of 1.
        throw UsageError(std::string("records load: ") + problem.what());
    }
    if (!bytes) throw UsageError("records load: " + file + " does not exist");

    StateSession session(folder);
    LoggerState &state = session.State();
    const std::size_t capacityBytes = std::size_t{state.capacityRecords} * kRawRecordSize;
    // A file that fills the capacity exactly is accepted. Its size need not be a multiple of 16:
    // 40 bytes load as two whole records and 8 loose bytes, which the status report shows.
    if (bytes->size() > capacityBytes)
        throw UsageError("records load: " + file + " holds " + std::to_string(bytes->size()) +
                         " bytes, more than the memory's " + std::to_string(capacityBytes));
    state.records.Replace(std::vector<uint8_t>(bytes->begin(), bytes->end()));
    state.recordingAnchor = session.Now();
    session.Save();
}

void Save(const std::string &file, const std::string &folder) {
    StateSession session(folder);
    const std::vector<uint8_t> records = session.State().records.Bytes();
    try {
        WriteFileAtomically(file, {reinterpret_cast<const char *>(records.data()), records.size()});
    } catch (const StateError &problem) {
        // As in Load, trouble with the user's FILE is reported as bad input. The throw also leaves
        // before the state is written back.
        throw UsageError(std::string("records save: ") + problem.what());
    }
    session.Save();
}

void Capacity(const std::string &text, const std::string &folder) {
    const uint32_t capacity = WholeArgument("capacity: N", text);
    if (capacity > kMaxCapacityRecords)
        throw UsageError("records capacity: N " + text + " is more than " + std::to_string(kMaxCapacityRecords));

    StateSession session(folder);
    LoggerState &state = session.State();
    // Compares bytes, not whole records, so a partial last record counts too: 40 bytes do not fit
    // a capacity of 2 (32 bytes) but fit 3 (48 bytes). Shrinking never cuts stored records.
    if (state.records.Size() > std::size_t{capacity} * kRawRecordSize)
        throw UsageError("records capacity: the memory already holds " + std::to_string(state.records.Size()) +
                         " bytes, more than " + text + " records");
    state.capacityRecords = capacity;
    session.Save();
}

// A records action with its one FILE or N.
void DefineAction(CLI::App &records, ToolRun &chosen, const char *name, const char *description, const char *word,
                  void (*act)(const std::string &, const std::string &)) {
    CLI::App *action = records.add_subcommand(name, description);
    // CLI11 writes the parsed word through a reference after this function has returned, so the
    // string lives on the heap and the lambda shares its ownership until the action runs.
    const auto value = std::make_shared<std::string>();
    action->add_option(word, *value)->required();
    RunWhenChosen(action, chosen,
                  ToolRun([value, act](const std::string &folder, std::ostream &) { act(*value, folder); }));
}

}  // namespace

void DefineRecordsCommand(CLI::App &tool, ToolRun &chosen) {
    CLI::App *records = tool.add_subcommand("records", "the logger's memory of records");

    CLI::App *generate = records->add_subcommand(
        "generate",
        "fill the memory with COUNT records INTERVAL seconds apart,\nthe last stamped now or the first at START");
    const auto arguments = std::make_shared<GenerateArguments>();
    generate->add_option("COUNT", arguments->count)->required();
    generate->add_option("INTERVAL", arguments->interval)->required();
    // START may be left out. The vector then stays empty, which Generate reads as "count back from
    // the clock".
    generate->add_option("START", arguments->start)->expected(0, 1);
    RunWhenChosen(generate, chosen,
                  ToolRun([arguments](const std::string &folder, std::ostream &) { Generate(*arguments, folder); }));

    DefineAction(*records, chosen, "load", "replace the memory with the raw 16-byte records of FILE", "FILE", Load);
    DefineAction(*records, chosen, "save", "save the memory's raw records to FILE", "FILE", Save);
    DefineAction(*records, chosen, "capacity", "the memory's size in records (at most 1048576)", "N", Capacity);
}
