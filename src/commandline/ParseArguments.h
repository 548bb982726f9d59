// SPDX-License-Identifier: MIT
// One command line through a program's CLI11 definition, where each command declares its options
// and hands over its run when it is the one chosen.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The exit status of a command line the program cannot act on.
constexpr int kUsageExitStatus = 2;

// What the program prints and ends with when the command line is answered without running a command.
struct ImmediateAnswer {
    int exitCode = 0;
    std::string out;  // --help, --version
    std::string err;  // a usage error
};

struct ParsedArguments {
    std::optional<ImmediateAnswer> answer;
    std::string command;  // the chosen command's words, "config set"; empty for the program alone
};

// A program's App with the help layout, the version flag and one command at a time; its commands
// are added to it. Its flags take no value ("--json=1" is an error, not "true").
void DefineProgram(CLI::App &program, const std::string &version, const std::string &details);

// `args` without the program's name. A group of commands given without one of them ("config") is a
// usage error naming them.
ParsedArguments ParseArguments(CLI::App &program, const std::vector<std::string> &args);

// "PROGRAM: MESSAGE" and where to read more, for usage errors found before or after parsing.
std::string UsageErrorText(const std::string &program, const std::string &command, const std::string &message);

// A check of an option's value: `refusal` follows the option's name when `accepts` says no
// ("--every: takes seconds from 0.1 to 86400").
CLI::Validator ValueCheck(std::function<bool(const std::string &)> accepts, const std::string &refusal);

// Makes `run` the program's chosen run when `command` is given; the run keeps what it captures.
template <typename Run>
void RunWhenChosen(CLI::App *command, Run &chosen, Run run) {
    command->callback([&chosen, run = std::move(run)] { chosen = run; });
}
