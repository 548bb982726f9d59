// SPDX-License-Identifier: MIT
// qm471-emu: plays the logger's part from the command line, on the state the library uses.
#include <cstdio>
#include <exception>
#include <iostream>

#include "tool/Commands.h"
#include "tool/ToolStateFolder.h"
#include "tool/UsageError.h"

int main(int argc, char **argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        RunCommand(args, ToolStateFolder(), std::cout);
        std::cout.flush();
        return std::cout ? 0 : 1;
    } catch (const UsageError &problem) {
        std::fprintf(stderr, "qm471-emu: %s\n", problem.what());
        return 2;
    } catch (const std::exception &problem) {
        std::fprintf(stderr, "qm471-emu: %s\n", problem.what());
        return 1;
    }
}
