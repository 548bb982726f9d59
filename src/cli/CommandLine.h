// SPDX-License-Identifier: MIT
// qm471-cli's command line: the chosen command ready to run, or what to print instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commandline/ParseArguments.h"

struct CommandLine {
    ParsedArguments parsed;
    std::function<int()> run;  // the chosen command, giving the exit status; set unless parsed.answer is
};

// `args` without the program's name.
CommandLine ParseCommandLine(const std::vector<std::string> &args);
