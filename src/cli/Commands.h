// SPDX-License-Identifier: MIT
// The commands of qm471-cli, each returning the program's exit status.
#pragma once

#include "cli/CommandLine.h"

int RunStatus(const ParsedCommand &command);
int RunWatch(const ParsedCommand &command);
int RunDownload(const ParsedCommand &command);
int RunErase(const ParsedCommand &command);
int RunConfig(const ParsedCommand &command);
int RunExport(const ParsedCommand &command);
int RunSummary(const ParsedCommand &command);
int RunDevice(const ParsedCommand &command);

// A usage error: the line, then where to read more; exit status 2.
int UsageFailure(const std::string &command, const std::string &message);
