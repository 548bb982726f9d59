// SPDX-License-Identifier: MIT
#include "report/HeadlessExport.h"

#include <QFileInfo>
#include <cstdio>

#include "platform/ExeFolder.h"
#include "platform/PathBytes.h"
#include "report/CsvSetting.h"
#include "report/ReportExports.h"
#include "report/ReviewSource.h"
#include "report/SourceNames.h"

// Loads every input before anything is written, then writes the one output the command asks for.
// LoadForExport keeps the sources in command-line order, the main input first and the added files
// after it. WriteExport takes that result and gives an exit status: 0 when written, 1 when the
// output failed, 2 for an action that is not an export. CSV and PNG are made from all the sources,
// PDF from the first alone.
ExportedFiles LoadForExport(const CommandLine &command) {
    ExportedFiles files;
    const QStringList paths = QStringList{command.input} + command.added;
    const QStringList names = FileSourceNames(paths);
    for (const QString &path : paths) {
        auto content = std::make_shared<DataFileContent>(ReadDataFileAt(PathToBytes(path)));
        // A script must not take part of a file for all of it.
        if (content->problem != ReadProblem::kNone) {
            std::fprintf(stderr, "report: %s: %s\n", PathToBytes(path).c_str(), ReadProblemText(*content).c_str());
            return {};
        }
        if (files.sources.empty()) {
            files.first = {content, IdentifyFile(path, *content)};
            // An archived file's report prints its signatures, as the window's does.
            if (command.action == CommandLine::Action::kExportPdf)
                files.first.review = OpenReview({std::nullopt, path, content, PathToBytes(ExeFolder())}).review;
        }
        // The number of sources held so far is this file's index in `names`: 0 for the main input,
        // 1 for the first added file. The content is moved only here, after its last use above.
        files.sources.push_back({std::move(content), names[files.sources.size()]});
    }
    return files;
}

int WriteExport(const CommandLine &command, const ExportedFiles &files) {
    const DisplayUnits units{.fahrenheit = command.fahrenheit, .utc = command.utc};
    const QStringList inputs = QStringList{command.input} + command.added;
    bool written = false;
    std::error_code error;
    switch (command.action) {
        case CommandLine::Action::kExportCsv:
            // value_or has its argument evaluated first, so the stored setting is read even when
            // the command line gives a choice, which then wins.
            written = ExportCsv(command.output, files.sources, inputs, units,
                                command.decimalComma.value_or(ReadCsvDecimalComma()), error);
            break;
        case CommandLine::Action::kExportPng:
            written = ExportPng(command.output, files.sources, inputs, units, error);
            break;
        case CommandLine::Action::kExportPdf:
            written = ExportPdf(command.output, files.first, units, error);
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
    // The handler replaces Qt's own for the whole process: debug, info and warning messages are
    // dropped, critical and fatal ones still printed.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "report: %s\n", qPrintable(message));
    });
}
