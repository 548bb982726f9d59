// SPDX-License-Identifier: MIT
// The archive commands' common steps: the chosen archive opened, and the logger a LOGGER argument names.
#pragma once

#include <memory>
#include <string>

#include "archive/Archive.h"
#include "archive/ArchiveLoggers.h"

// 0 with `archive` open, or the exit status with its line printed.
int OpenArchiveForCommand(std::unique_ptr<Archive> &archive);

// 0 with `logger` found, or the exit status with its line printed: 1 when the archive cannot be
// read, 2 when the argument names no logger or several (a usage error of `command`).
int FindLoggerForCommand(const Archive &archive, const std::string &command, const std::string &argument,
                         ArchivedLogger &logger);
