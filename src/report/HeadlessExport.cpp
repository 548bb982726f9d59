// SPDX-License-Identifier: MIT
#include "report/HeadlessExport.h"

#include <cstdio>

#include "platform/PathBytes.h"
#include "report/ReportExports.h"

// Runs one export from the command line in two steps: load the data file with its identity, then
// write the format the action names. Loading returns an empty source after printing why it failed,
// and writing dereferences the content, so the caller must check the source in between. Messages
// go to stderr, and Qt's own can be cut down to the critical and fatal ones.
ReportSource LoadForExport(const CommandLine &command) {
    auto content = std::make_shared<DataFileContent>(ReadDataFileAt(PathToBytes(command.input)));
    // A script must not take part of a file for all of it.
    if (content->problem != ReadProblem::kNone) {
        std::fprintf(stderr, "report: %s: %s\n", PathToBytes(command.input).c_str(), ReadProblemText(*content).c_str());
        return {};
    }
    return {content, IdentifyFile(command.input, *content)};
}

// Returns 0 when the file was written, 1 when writing failed and 2 for an action that is no
// export.
int WriteExport(const CommandLine &command, const ReportSource &source) {
    const DataFileContent &content = *source.content;
    const DisplayUnits units{.fahrenheit = command.fahrenheit, .utc = command.utc};
    bool written = false;
    std::error_code error;
    switch (command.action) {
        case CommandLine::Action::kExportCsv:
            written = ExportCsv(command.output, command.input, content, units, error);
            break;
        case CommandLine::Action::kExportPng:
            written = ExportPng(command.output, command.input, source.content, units, error);
            break;
        case CommandLine::Action::kExportPdf:
            written = ExportPdf(command.output, source, units, error);
            break;
        case CommandLine::Action::kWindow:
        case CommandLine::Action::kHelp:
        case CommandLine::Action::kVersion:
        case CommandLine::Action::kUsageError:
            return 2;
    }
    if (!written) {
        std::fprintf(stderr, "report: %s: cannot be written: %s\n", PathToBytes(command.output).c_str(),
                     error.message().c_str());
        return 1;
    }
    return 0;
}

void SilenceToolkitWarnings() {
    // Replaces Qt's message handler for the whole process; debug, info and warning messages are
    // dropped.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "report: %s\n", qPrintable(message));
    });
}
