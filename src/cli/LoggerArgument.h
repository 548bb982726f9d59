// SPDX-License-Identifier: MIT
// How the archive commands name a logger: by its id from `archive list`, or by its description
// when exactly one logger has it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "archive/ArchiveLoggers.h"

// Digits alone are an id (so a description of digits alone is named by its id); any other text is a
// description, matched exactly. The logger found, or why none is: unknown, or a description that
// several loggers have (their ids listed).
std::variant<ArchivedLogger, std::string> FindLoggerArgument(const std::vector<ArchivedLogger> &loggers,
                                                             const std::string &argument);

// What --help says about LOGGER.
extern const char *const kLoggerArgumentHelp;
