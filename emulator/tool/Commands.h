// SPDX-License-Identifier: MIT
// The tool's commands, each acting on the state folder in one locked session.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs the command named by args[0] with the rest as its arguments. Throws UsageError for bad
// input (having changed nothing) and StateError when the state folder cannot be used.
void RunCommand(const std::vector<std::string> &args, const std::string &folder, std::ostream &out);

extern const char *const kUsage;
