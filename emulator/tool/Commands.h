// SPDX-License-Identifier: MIT
// The tool's commands, each defined once: its arguments, its help and its run, which acts on the
// state folder in one locked session. A run throws UsageError for bad input, having changed
// nothing, and StateError when the state folder cannot be used.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>
#include <string>

using ToolRun = std::function<void(const std::string &folder, std::ostream &out)>;

void DefineStateCommands(CLI::App &tool, ToolRun &chosen);  // status, plug, unplug, reset
void DefineSetCurrentCommand(CLI::App &tool, ToolRun &chosen);
void DefineSetConfigCommand(CLI::App &tool, ToolRun &chosen);
void DefineRecordsCommand(CLI::App &tool, ToolRun &chosen);
void DefineFaultCommand(CLI::App &tool, ToolRun &chosen);
void DefineTraceCommand(CLI::App &tool, ToolRun &chosen);
void DefineClockCommand(CLI::App &tool, ToolRun &chosen);
