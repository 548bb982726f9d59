// SPDX-License-Identifier: MIT
// An export run from the command line, with no window: the exit status and at most one line on
// stderr, naming the file and the reason.
#pragma once

#include <vector>

#include "report/ChartSource.h"
#include "report/CommandLine.h"
#include "report/ReportDocument.h"

struct ExportedFiles {
    std::vector<ChartSource> sources;  // every file named, each by its file name; empty when one failed
    ReportSource first;                // the first with its identity, for the report
};

// The data files to export and the first one's identity, or none after a line on stderr. A damaged
// file is refused whole.
ExportedFiles LoadForExport(const CommandLine &command);

// The exit status. CSV needs no application object; PNG and PDF need a QApplication to exist.
int WriteExport(const CommandLine &command, const ExportedFiles &files);

// Keeps the toolkit's own warnings (a missing runtime folder under cron, fonts) off stderr, which
// carries only this program's one line.
void SilenceToolkitWarnings();
