// SPDX-License-Identifier: MIT
// The commands of qm471-cli, each defined once: its options, its help and its run, which gives the
// program's exit status.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

using CommandRun = std::function<int()>;

void DefineStatusCommand(CLI::App &program, CommandRun &chosen);
void DefineWatchCommand(CLI::App &program, CommandRun &chosen);
void DefineDownloadCommand(CLI::App &program, CommandRun &chosen);
void DefineEraseCommand(CLI::App &program, CommandRun &chosen);
void DefineConfigCommand(CLI::App &program, CommandRun &chosen);
void DefineExportCommand(CLI::App &program, CommandRun &chosen);
void DefineSummaryCommand(CLI::App &program, CommandRun &chosen);
void DefineDeviceCommand(CLI::App &program, CommandRun &chosen);
void DefineArchiveCommand(CLI::App &program, CommandRun &chosen);
void DefineScheduleCommand(CLI::App &program, CommandRun &chosen);

// A usage error found while a command runs: the line, then where to read more; exit status 2.
int UsageFailure(const std::string &command, const std::string &message);

// An option naming a file to write: an empty name is refused while parsing.
CLI::Validator FileNameCheck();
