// SPDX-License-Identifier: MIT
// qm471-emu: plays the logger's part from the command line, on the state the library uses.
#include <iostream>

#include "tool/ToolCommandLine.h"
#include "tool/ToolStateFolder.h"

int main(int argc, char **argv) {
    const int status =
        RunToolCommandLine(std::vector<std::string>(argv + 1, argv + argc), ToolStateFolder, std::cout, std::cerr);
    std::cout.flush();
    return status == 0 && !std::cout ? 1 : status;
}
