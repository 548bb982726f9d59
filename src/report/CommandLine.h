// SPDX-License-Identifier: MIT
// What the chart program was asked to do: open its window (on a file or none), export a file
// without one, or say how it is used or which version it is.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct CommandLine {
    enum class Action { kWindow, kExportCsv, kExportPdf, kExportPng, kHelp, kVersion, kUsageError };
    Action action = Action::kWindow;
    QString input;      // the data file; may be empty for the window
    QStringList added;  // further files, drawn (and a CSV written) beside the first
    QString output;     // the export's file
    bool fahrenheit = false;
    bool utc = false;
    std::optional<bool> decimalComma;  // a CSV's numbers with ',' and its fields between ';'; none: as set
    int language = -1;                 // 0 English, 1 French; -1 as Setup.ini says
    QString error;                     // with kUsageError
};

// `arguments` without the program's name: [FILE...], or --export-csv|--export-png OUT FILE...
// or --export-pdf OUT FILE, with --fahrenheit and --utc anywhere (and --csv-decimal comma|point with
// a CSV); --language en|fr with either; --help and --version alone.
CommandLine ParseCommandLine(const QStringList &arguments);

// How the installed command is called, printed after a usage error.
QString Synopsis();
// The synopsis and every option, for --help.
QString HelpText();
