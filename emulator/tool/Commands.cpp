// SPDX-License-Identifier: MIT
#include "tool/Commands.h"

#include <array>
#include <iostream>
#include <string_view>

#include "core/EmulatorTime.h"
#include "core/NumberText.h"
#include "core/Recording.h"
#include "core/StateFiles.h"
#include "core/StateSession.h"
#include "core/StateStore.h"
#include "tool/ConfigSettings.h"
#include "tool/RecordsCommand.h"
#include "tool/StatusReport.h"
#include "tool/UsageError.h"

const char *const kUsage =
    "usage: qm471-emu COMMAND\n"
    "  status\n"
    "  plug | unplug | reset\n"
    "  set-current TEMP RH [BATTERY] | set-current auto\n"
    "  set-config KEY=VALUE...   (model marker description clock interval unit high-rh low-rh\n"
    "                             high-temp low-temp alarm pass1 pass2)\n"
    "  records generate COUNT INTERVAL [START] | records load FILE | records save FILE | records capacity N\n"
    "  fault NAME[=VALUE]... | fault clear\n"
    "  trace on|off|show|clear\n"
    "  clock advance SECONDS | clock freeze [SECONDS] | clock run\n";

namespace {

using Args = std::vector<std::string>;

// The largest clock step or stop: 2^32 seconds, the span of the logger's own clock.
constexpr int64_t kMaxClockSeconds = 4294967296;

void ExpectCount(const Args &args, std::size_t lowest, std::size_t highest) {
    const std::size_t given = args.size() - 1;
    if (given < lowest || given > highest)
        throw UsageError(args[0] + ": wrong number of arguments (see qm471-emu help)");
}

float FloatArgument(const std::string &command, const std::string &name, const std::string &text) {
    const auto value = ParseFiniteFloat(text);
    if (!value) throw UsageError(command + ": " + name + " \"" + text + "\" is not a finite number");
    return *value;
}

int64_t SecondsArgument(const std::string &command, const std::string &text) {
    const auto value = ParseInt64(text);
    if (!value || *value < 0 || *value > kMaxClockSeconds)
        throw UsageError(command + ": \"" + text + "\" is not a number of seconds from 0 to " +
                         std::to_string(kMaxClockSeconds));
    return *value;
}

void Status(const Args &args, const std::string &folder, std::ostream &out) {
    ExpectCount(args, 0, 0);
    StateSession session(folder);
    session.Save();
    out << StatusReport(session.State(), session.Now());
}

void Plug(const Args &args, const std::string &folder, std::ostream &) {
    ExpectCount(args, 0, 0);
    StateSession session(folder);
    session.State().plugged = true;
    session.Save();
}

void Unplug(const Args &args, const std::string &folder, std::ostream &) {
    ExpectCount(args, 0, 0);
    StateSession session(folder);
    PullPlug(session.State());
    session.Save();
}

void Reset(const Args &args, const std::string &folder, std::ostream &) {
    ExpectCount(args, 0, 0);
    StateSession session(folder, StateSession::Start::DemoLogger);
    session.Save();
    if (!session.RepairedProblem().empty())
        std::cerr << "qm471-emu: replaced an unusable state (" << session.RepairedProblem() << ")\n";
}

void SetCurrent(const Args &args, const std::string &folder, std::ostream &) {
    ExpectCount(args, 1, 3);
    CurrentSetting current;
    if (args.size() == 2 && args[1] == "auto") {
        current = CurrentSetting{};
    } else if (args.size() >= 3) {
        current.fixed = true;
        current.temperature = FloatArgument(args[0], "TEMP", args[1]);
        current.humidity = FloatArgument(args[0], "RH", args[2]);
        if (args.size() == 4) current.battery = FloatArgument(args[0], "BATTERY", args[3]);
    } else {
        throw UsageError("set-current: give TEMP RH [BATTERY] or auto, not \"" + args[1] + "\"");
    }
    StateSession session(folder);
    session.State().current = current;
    session.Save();
}

// Acts as a configuration write: the memory is kept and sampling starts over from now.
void SetConfig(const Args &args, const std::string &folder, std::ostream &) {
    if (args.size() < 2) throw UsageError("set-config: give at least one KEY=VALUE");
    StateSession session(folder);
    LoggerState &state = session.State();
    LoggerConfigRecord config = state.config;
    config.clock = LoggerClockAt(state, session.Now());
    for (std::size_t i = 1; i < args.size(); ++i) ApplyConfigSetting(config, args[i]);
    state.config = config;
    state.clockSetAt = session.Now();
    state.recordingAnchor = session.Now();
    session.Save();
}

void Fault(const Args &args, const std::string &folder, std::ostream &) {
    if (args.size() < 2) throw UsageError("fault: give NAME[=VALUE] or clear");
    StateSession session(folder);
    LoggerState &state = session.State();
    if (args.size() == 2 && args[1] == "clear") {
        state.faults = Faults{};
    } else {
        Faults faults = state.faults;
        for (std::size_t i = 1; i < args.size(); ++i)
            if (const auto error = ApplyFault(faults, args[i]); !error.empty()) throw UsageError(error);
        state.faults = faults;
    }
    state.recordReads = 0;
    session.Save();
}

void Trace(const Args &args, const std::string &folder, std::ostream &out) {
    ExpectCount(args, 1, 1);
    const std::string &action = args[1];
    if (action != "on" && action != "off" && action != "show" && action != "clear")
        throw UsageError("trace: \"" + action + "\" is not on, off, show or clear");
    StateSession session(folder);
    if (action == "on" || action == "off") session.State().trace = action == "on";
    if (action == "clear") WriteFileAtomically(TraceLogPath(folder), "");
    if (action == "show") {
        // The log grows as long as tracing stays on; show is for people, so no size limit.
        if (const auto log = ReadWholeFile(TraceLogPath(folder), std::string().max_size())) out << *log;
    }
    session.Save();
}

void Clock(const Args &args, const std::string &folder, std::ostream &) {
    ExpectCount(args, 1, 2);
    const std::string &action = args[1];
    const bool advance = action == "advance" && args.size() == 3;
    const bool freeze = action == "freeze";
    const bool run = action == "run" && args.size() == 2;
    if (!advance && !freeze && !run)
        throw UsageError("clock: give advance SECONDS, freeze [SECONDS] or run");
    const int64_t seconds = args.size() == 3 ? SecondsArgument("clock " + action, args[2]) : 0;

    StateSession session(folder);
    EmulatorClock clock = session.State().clock;
    if (advance) AdvanceEmulatorTime(clock, seconds);
    if (freeze) FreezeEmulatorTime(clock, args.size() == 3 ? seconds : session.Now());
    if (run) RunEmulatorTime(clock);
    if (clock.offsetSeconds > kTimeLimit || (clock.frozenAt && *clock.frozenAt > kTimeLimit))
        throw UsageError("clock " + action + ": the emulator's time would pass " + std::to_string(kTimeLimit) +
                         " seconds since 1970");
    session.State().clock = clock;
    session.RefreshNow();
    CatchUpRecording(session.State(), session.Now());
    session.Save();
}

void Help(const Args &args, const std::string &, std::ostream &out) {
    ExpectCount(args, 0, 0);
    out << kUsage;
}

struct Command {
    std::string_view name;
    void (*run)(const Args &, const std::string &, std::ostream &);
};

constexpr std::array kCommands = {
    Command{"status", Status},         Command{"plug", Plug},          Command{"unplug", Unplug},
    Command{"reset", Reset},           Command{"set-current", SetCurrent}, Command{"set-config", SetConfig},
    Command{"records", RecordsCommand}, Command{"fault", Fault},       Command{"trace", Trace},
    Command{"clock", Clock},           Command{"help", Help},
};

}  // namespace

void RunCommand(const Args &args, const std::string &folder, std::ostream &out) {
    if (args.empty()) throw UsageError("no command given (see qm471-emu help)");
    for (const auto &command : kCommands)
        if (command.name == args[0]) return command.run(args, folder, out);
    throw UsageError("unknown command \"" + args[0] + "\" (see qm471-emu help)");
}
