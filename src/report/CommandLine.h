// SPDX-License-Identifier: MIT
// What the chart program was asked to do: open its window (on a file or none), export a file
// without one, or say how it is used or which version it is.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action { kWindow, kExportCsv, kExportPdf, kExportPng, kHelp, kVersion, kUsageError };
    Action action = Action::kWindow;
    QString input;      // the data file; may be empty for the window
    QStringList added;  // the window's further files, each added beside the first
    QString output;     // the export's file
    bool fahrenheit = false;
    bool utc = false;
    int language = -1;  // 0 English, 1 French; -1 as Setup.ini says
    QString error;      // with kUsageError
};

// `arguments` without the program's name: [FILE...], or --export-csv|--export-pdf|--export-png OUT
// FILE with --fahrenheit and --utc anywhere; --language en|fr with either; --help and --version
// alone.
CommandLine ParseCommandLine(const QStringList &arguments);

// How the installed command is called, printed after a usage error.
QString Synopsis();
// The synopsis and every option, for --help.
QString HelpText();
