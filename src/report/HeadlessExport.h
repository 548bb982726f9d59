// SPDX-License-Identifier: MIT
// An export run from the command line, with no window: the exit status and at most one line on
// stderr, naming the file and the reason.
#pragma once

#include <memory>

#include "datafile/DataFileReader.h"
#include "report/CommandLine.h"
#include "report/ReportDocument.h"

// The data file to export and its identity, or no content after its line on stderr. A damaged file
// is refused whole.
ReportSource LoadForExport(const CommandLine &command);

// The exit status. CSV needs no application object; PNG and PDF need a QApplication to exist.
int WriteExport(const CommandLine &command, const ReportSource &source);

// Keeps the toolkit's own warnings (a missing runtime folder under cron, fonts) off stderr, which
// carries only this program's one line.
void SilenceToolkitWarnings();
