// SPDX-License-Identifier: MIT
// What --help prints, for the program and for each command.
#pragma once

#include <string>

// The program's help for an empty or unknown name.
std::string HelpText(const std::string &command);
