// SPDX-License-Identifier: MIT
// qm471-emu's command line, parsed and run.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Runs `args` (without the program's name) on the state folder `stateFolder` gives, asked only
// when a command runs. Gives the exit status: 0 done, 1 the state could not be used, 2 bad input
// (nothing changed), with what to show written to `out` and `err`.
int RunToolCommandLine(const std::vector<std::string> &args, const std::function<std::string()> &stateFolder,
                       std::ostream &out, std::ostream &err);
