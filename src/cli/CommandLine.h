// SPDX-License-Identifier: MIT
// The command line taken apart: one command, its options and its other words.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct ParsedCommand {
    std::string name;                            // "status", "config", ...; empty for the program alone
    std::map<std::string, std::string> options;  // "--json" -> "", "--every" -> "5"
    std::vector<std::string> words;              // everything else, in order
    bool help = false;
    bool version = false;

    bool Has(const std::string &option) const { return options.count(option) != 0; }
    std::optional<std::string> Option(const std::string &option) const;
};

struct UsageError {
    std::string command;  // whose usage to point at; empty for the program's
    std::string message;
};

// `args` without the program's name. Options may come anywhere after the command, as "--name
// value" or "--name=value"; "--" ends them.
std::variant<ParsedCommand, UsageError> ParseCommandLine(const std::vector<std::string> &args);
