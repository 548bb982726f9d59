// SPDX-License-Identifier: MIT
// What a command did to the logger, appended to the chosen archive's audit trail.
#pragma once

#include <QString>
#include <functional>

#include "archive/Archive.h"

// The folder UserFilePath places the archive's files by: this program's.
std::string ProgramFolder();

// Runs `record` on the chosen archive unless the user turned archiving off. A failure is one line
// on stderr: what was done to the logger stays done. `record` gives why it failed, or nothing.
void RecordInAuditTrail(const std::function<QString(const Archive &)> &record);
