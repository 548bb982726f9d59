// SPDX-License-Identifier: MIT
// Runs the built qm471-emu in a child process (no shell) and collects what it says.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs qm471-emu from the executable folder with `args`, in this process's environment.
ToolResult RunTool(const std::vector<std::string> &args);

// Runs another program of the executable folder (or one named by its full path) the same way, its
// input from /dev/null.
ToolResult RunProgram(const std::string &program, const std::vector<std::string> &args);

// Starts qm471-emu, or another program of the executable folder, without waiting; WaitTool
// collects its exit code.
int StartTool(const std::vector<std::string> &args);
int StartProgram(const std::string &program, const std::vector<std::string> &args);
int WaitTool(int pid);
// The exit code if the tool has ended, without waiting.
std::optional<int> PollTool(int pid);
