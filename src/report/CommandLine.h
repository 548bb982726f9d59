// SPDX-License-Identifier: MIT
// What the chart program was asked to do: open its window (on a file or none) or export a file
// without one.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action { kWindow, kExportCsv, kExportPdf, kExportPng, kUsageError };
    Action action = Action::kWindow;
    QString input;   // the data file; may be empty for the window
    QString output;  // the export's file
    bool fahrenheit = false;
    bool utc = false;
    QString error;  // with kUsageError
};

// `arguments` without the program's name: [FILE], or --export-csv|--export-pdf|--export-png OUT
// FILE with --fahrenheit and --utc anywhere.
CommandLine ParseCommandLine(const QStringList &arguments);

extern const char *const kUsage;
