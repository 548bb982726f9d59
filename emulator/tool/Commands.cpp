// SPDX-License-Identifier: MIT
#include "tool/Commands.h"

#include <iostream>
#include <memory>

#include "commandline/ParseArguments.h"
#include "core/EmulatorTime.h"
#include "core/NumberText.h"
#include "core/Recording.h"
#include "core/StateFiles.h"
#include "core/StateSession.h"
#include "core/StateStore.h"
#include "tool/ConfigSettings.h"
#include "tool/StatusReport.h"
#include "tool/UsageError.h"

namespace {

using Words = std::vector<std::string>;

// The largest clock step or stop: 2^32 seconds, the span of the logger's own clock.
constexpr int64_t kMaxClockSeconds = 4294967296;

// SetCurrent calls this before it opens a session, so a bad number ends the command without
// touching the state folder.
float FloatArgument(const std::string &name, const std::string &text) {
    const auto value = ParseFiniteFloat(text);
    if (!value) throw UsageError("set-current: " + name + " \"" + text + "\" is not a finite number");
    return *value;
}

// Both ends are allowed: 0 and 4294967296 pass, while -1 and 4294967297 are refused.
int64_t SecondsArgument(const std::string &command, const std::string &text) {
    const auto value = ParseInt64(text);
    if (!value || *value < 0 || *value > kMaxClockSeconds)
        throw UsageError(command + ": \"" + text + "\" is not a number of seconds from 0 to " +
                         std::to_string(kMaxClockSeconds));
    return *value;
}

// A command without arguments: one session that acts and saves.
void DefineSessionCommand(CLI::App &parent, ToolRun &chosen, const char *name, const char *description,
                          std::function<void(StateSession &, std::ostream &)> act) {
    // The run is stored and called after this function has returned, so act is moved into it
    // rather than held by reference.
    RunWhenChosen(parent.add_subcommand(name, description), chosen,
                  ToolRun([act = std::move(act)](const std::string &folder, std::ostream &out) {
                      StateSession session(folder);
                      act(session, out);
                      // Saving comes last, so an act that throws leaves its changes unsaved.
                      session.Save();
                  }));
}

void SetCurrent(const Words &words, const std::string &folder) {
    CurrentSetting current;
    // The word auto counts only when it stands alone; with a second word it is taken as a TEMP.
    if (words.size() == 1 && words[0] == "auto") {
        current = CurrentSetting{};
    } else if (words.size() >= 2) {
        // The setting is built from scratch: without BATTERY the battery falls back to the default
        // of CurrentSetting, not to the value of an earlier set-current.
        current.fixed = true;
        current.temperature = FloatArgument("TEMP", words[0]);
        current.humidity = FloatArgument("RH", words[1]);
        if (words.size() == 3) current.battery = FloatArgument("BATTERY", words[2]);
    } else {
        // Reached with a single word other than auto. The option demands at least one word, so
        // words[0] exists.
        throw UsageError("set-current: give TEMP RH [BATTERY] or auto, not \"" + words[0] + "\"");
    }
    StateSession session(folder);
    session.State().current = current;
    session.Save();
}

// Acts as a configuration write: the memory is kept and sampling starts over from now.
void SetConfig(const Words &settings, const std::string &folder) {
    StateSession session(folder);
    LoggerState &state = session.State();
    LoggerConfigRecord config = state.config;
    // The clock is brought up to the present first. Otherwise a set-config that does not name
    // clock would write the old value back as if it were the time now, and the logger's clock
    // would jump back.
    config.clock = LoggerClockAt(state, session.Now());
    // Settings go in order into a copy, so the last of two equal keys wins, and a bad one throws
    // before the state has changed.
    for (const std::string &setting : settings) ApplyConfigSetting(config, setting);
    state.config = config;
    // The clock value in config holds for this moment, so clockSetAt has to move together with it.
    state.clockSetAt = session.Now();
    state.recordingAnchor = session.Now();
    session.Save();
}

void Fault(const Words &words, const std::string &folder) {
    StateSession session(folder);
    LoggerState &state = session.State();
    if (words.size() == 1 && words[0] == "clear") {
        state.faults = Faults{};
    } else {
        // New faults join those already set. They are applied to a copy, so one bad word drops the
        // whole list and leaves the earlier faults in force.
        Faults faults = state.faults;
        for (const std::string &word : words)
            if (const auto error = ApplyFault(faults, word); !error.empty()) throw UsageError(error);
        state.faults = faults;
    }
    // The count starts over with every accepted fault command, so unplug-after-reads=3 means three
    // reads from now, and setting some other fault restarts a count under way.
    state.recordReads = 0;
    session.Save();
}

// Moves the emulator's clock, then records what fell due on the way.
void ChangeClock(const std::string &folder, const std::string &command,
                 const std::function<void(EmulatorClock &, int64_t now)> &change) {
    StateSession session(folder);
    // The change is made on a copy and checked before it is stored, so a refused step leaves the
    // clock as it was.
    EmulatorClock clock = session.State().clock;
    change(clock, session.Now());
    // A time just at the limit still passes. The frozen time needs its own check, since a stopped
    // clock holds its time there and not in the offset.
    if (clock.offsetSeconds > kTimeLimit || (clock.frozenAt && *clock.frozenAt > kTimeLimit))
        throw UsageError(command + ": the emulator's time would pass " + std::to_string(kTimeLimit) +
                         " seconds since 1970");
    session.State().clock = clock;
    // The session's time has to be taken again after the new clock is stored; with the old time
    // CatchUpRecording would miss the records that fell due during the step.
    session.RefreshNow();
    CatchUpRecording(session.State(), session.Now());
    session.Save();
}

}  // namespace

// Defining a command does not touch the state folder: each run is only handed over together with
// chosen, and opens its session when it is called.
void DefineStateCommands(CLI::App &tool, ToolRun &chosen) {
    RunWhenChosen(tool.add_subcommand("status", "everything the logger holds, one \"name: value\" line per item"),
                  chosen, ToolRun([](const std::string &folder, std::ostream &out) {
                      StateSession session(folder);
                      // Saved before printing, so a save that throws leaves no report behind.
                      session.Save();
                      out << StatusReport(session.State(), session.Now());
                  }));
    // Plugging in does not open the logger; a program still has to call Open, which refuses while
    // the logger is unplugged.
    DefineSessionCommand(tool, chosen, "plug", "plug the logger in",
                         [](StateSession &session, std::ostream &) { session.State().plugged = true; });
    DefineSessionCommand(tool, chosen, "unplug", "pull the logger out; an open logger is closed by it",
                         [](StateSession &session, std::ostream &) { PullPlug(session.State()); });
    CLI::App *reset = tool.add_subcommand("reset", "back to the demonstration logger with three days of records");
    reset->footer("The emulator's clock and the trace switch are kept. An unusable state is replaced.");
    // The note about a replaced state goes to standard error, apart from normal output, and only
    // after the new state has been saved.
    RunWhenChosen(reset, chosen, ToolRun([](const std::string &folder, std::ostream &) {
                      StateSession session(folder, StateSession::Start::DemoLogger);
                      session.Save();
                      if (!session.RepairedProblem().empty())
                          std::cerr << "qm471-emu: replaced an unusable state (" << session.RepairedProblem() << ")\n";
                  }));
}

void DefineSetCurrentCommand(CLI::App &tool, ToolRun &chosen) {
    CLI::App *command =
        tool.add_subcommand("set-current", "fix what the logger measures now, or go back to the daily cycle");
    command->footer(R"(TEMP in °C, RH the relative humidity in %, BATTERY from 0.2 (empty) to 0.77 (full); auto
returns to the daily cycle.)");
    // CLI11 keeps a reference to the words and fills them while parsing, after this function has
    // returned. The shared pointer held by the run keeps them alive until then.
    const auto words = std::make_shared<Words>();
    // The limits here let SetCurrent rely on having one to three words.
    command->add_option("READING", *words)->required()->expected(1, 3)->option_text("TEMP RH [BATTERY] | auto");
    RunWhenChosen(command, chosen,
                  ToolRun([words](const std::string &folder, std::ostream &) { SetCurrent(*words, folder); }));
}

void DefineSetConfigCommand(CLI::App &tool, ToolRun &chosen) {
    CLI::App *command = tool.add_subcommand("set-config", "write the configuration as the setup window would");
    command->footer(R"(Keys: model, marker (YT or none), description, clock, interval, unit (c or f), high-rh, low-rh,
high-temp, low-temp, alarm (on or off), pass1, pass2.)");
    const auto settings = std::make_shared<Words>();
    // Without a call to expected, a vector option takes as many words as are given, so one command
    // can change several fields in a single write.
    command->add_option("KEY=VALUE", *settings)->required();
    RunWhenChosen(command, chosen,
                  ToolRun([settings](const std::string &folder, std::ostream &) { SetConfig(*settings, folder); }));
}

void DefineFaultCommand(CLI::App &tool, ToolRun &chosen) {
    CLI::App *command = tool.add_subcommand("fault", "play faults until fault clear");
    command->footer(R"(Without a value: open, read-config, write-config, read-current, record-size, erase-start.
With a number: report-size, read-fail-at (a byte offset), short-read (bytes), unplug-after-reads
(record reads), erase-steps (polls). erase-reply=CHAR sets the final answer of an erase poll.)");
    const auto words = std::make_shared<Words>();
    // The word clear is taken as such only when it is alone; among other words Fault passes it to
    // ApplyFault like a fault name.
    command->add_option("FAULT", *words)->required()->option_text("NAME[=VALUE]... | clear");
    RunWhenChosen(command, chosen,
                  ToolRun([words](const std::string &folder, std::ostream &) { Fault(*words, folder); }));
}

void DefineTraceCommand(CLI::App &tool, ToolRun &chosen) {
    CLI::App *trace = tool.add_subcommand("trace", "log every library call with its arguments and result");
    // Only the switch changes; lines already logged stay until trace clear.
    DefineSessionCommand(*trace, chosen, "on", "start logging",
                         [](StateSession &session, std::ostream &) { session.State().trace = true; });
    DefineSessionCommand(*trace, chosen, "off", "stop logging",
                         [](StateSession &session, std::ostream &) { session.State().trace = false; });
    // When ReadWholeFile yields no log, nothing is printed and the command still succeeds.
    DefineSessionCommand(*trace, chosen, "show", "print the log", [](StateSession &session, std::ostream &out) {
        // The log grows as long as tracing stays on; show is for people, so no size limit.
        if (const auto log = ReadWholeFile(TraceLogPath(session.Folder()), std::string().max_size())) out << *log;
    });
    // The log is emptied whether tracing is on or off, and the switch keeps its setting.
    DefineSessionCommand(*trace, chosen, "clear", "empty the log", [](StateSession &session, std::ostream &) {
        WriteFileAtomically(TraceLogPath(session.Folder()), "");
    });
}

void DefineClockCommand(CLI::App &tool, ToolRun &chosen) {
    CLI::App *clock =
        tool.add_subcommand("clock", "the emulator's clock, which recording, the daily cycle and the battery follow");

    CLI::App *advance = clock->add_subcommand("advance", "move the clock forward");
    // Kept as text so that SecondsArgument does the range check and words the error, rather than
    // the argument parser.
    const auto step = std::make_shared<std::string>();
    advance->add_option("SECONDS", *step)->required();
    RunWhenChosen(advance, chosen, ToolRun([step](const std::string &folder, std::ostream &) {
                      // Checked before ChangeClock opens the session; 3600 moves the clock one
                      // hour on.
                      const int64_t seconds = SecondsArgument("clock advance", *step);
                      ChangeClock(folder, "clock advance",
                                  [seconds](EmulatorClock &time, int64_t) { AdvanceEmulatorTime(time, seconds); });
                  }));

    CLI::App *freeze = clock->add_subcommand("freeze", "stop the clock, now or at SECONDS since 1970");
    const auto at = std::make_shared<Words>();
    // An empty list means that SECONDS was left out, which stands for now.
    freeze->add_option("SECONDS", *at)->expected(0, 1);
    RunWhenChosen(freeze, chosen, ToolRun([at](const std::string &folder, std::ostream &) {
                      const std::optional<int64_t> seconds =
                          at->empty() ? std::nullopt : std::optional(SecondsArgument("clock freeze", at->front()));
                      // The present emulator time is known only once ChangeClock has opened its
                      // session, so a missing SECONDS is filled in here and not earlier.
                      ChangeClock(folder, "clock freeze", [seconds](EmulatorClock &time, int64_t now) {
                          FreezeEmulatorTime(time, seconds.value_or(now));
                      });
                  }));

    // This also goes through ChangeClock, so the time is taken again from the running clock and
    // the recording is caught up before the save.
    RunWhenChosen(clock->add_subcommand("run", "let the clock run again"), chosen,
                  ToolRun([](const std::string &folder, std::ostream &) {
                      ChangeClock(folder, "clock run", [](EmulatorClock &time, int64_t) { RunEmulatorTime(time); });
                  }));
}
