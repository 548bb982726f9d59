// SPDX-License-Identifier: MIT
// --help as our command-line programs print it, made from their CLI11 definitions: the usage lines
// with every option in them, the description, the commands or the options in a table, the details.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

class HelpFormat : public CLI::Formatter {
public:
    std::string make_help(const CLI::App *app, std::string name, CLI::AppFormatMode mode) const override;
};
