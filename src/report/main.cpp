// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/PathBytes.h"
#include "report/CommandLine.h"
#include "report/HeadlessExport.h"
#include "report/ReportLanguage.h"
#include "report/ReportTexts.h"
#include "report/ReportWindow.h"

// Parses the arguments before any QApplication exists, so help, version and usage errors need no
// display. Exits with 2 for a usage error and 1 when an export has no source loaded; otherwise the
// event loop or WriteExport gives the code.
int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << PathFromBytes(argv[i]);
    const CommandLine command = ParseCommandLine(arguments);
    if (command.action == CommandLine::Action::kUsageError) {
        std::fprintf(stderr, "report: %s\n%s", qPrintable(command.error), qPrintable(Synopsis()));
        return 2;
    }
    if (command.action == CommandLine::Action::kHelp) {
        std::fputs(qPrintable(HelpText()), stdout);
        return 0;
    }
    if (command.action == CommandLine::Action::kVersion) {
        std::printf("qm471-report %s\n", QM471_VERSION);
        return 0;
    }
    if (command.action == CommandLine::Action::kWindow) {
        QApplication application(argc, argv);
        // A language of 0 or more on the command line wins over the one ReadReportLanguage
        // returns; a negative one means none was given.
        UseReportLanguage(command.language >= 0 ? command.language : ReadReportLanguage());
        ReportWindow window;
        window.show();
        // The zero timer fires only once exec() runs the event loop, after show(). With an input
        // named, the added files follow only if it opens.
        if (command.input.isEmpty())
            QTimer::singleShot(0, &window, &ReportWindow::OnOpenClicked);
        else if (window.OpenFile(command.input))
            for (const QString &path : command.added) window.AddFile(path);
        return application.exec();
    }

    SilenceToolkitWarnings();
    // Every time the exports show, in the text and on the chart's axis, is then UTC.
    if (command.utc) {
        // Set before the files are loaded; the 1 replaces a TZ already in the environment.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    const ExportedFiles files = LoadForExport(command);
    if (files.sources.empty()) return 1;
    const int language = command.language >= 0 ? command.language : ReadReportLanguage();
    if (command.action == CommandLine::Action::kExportCsv) {
        SetReportLanguage(language);  // the CSV's form follows it
        return WriteExport(command, files);
    }
    // PNG and PDF draw the chart without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin in this constructor, so QT_QPA_PLATFORM must be set by now; a
    // non-empty value from the user is kept.
    QApplication application(argc, argv);
    UseReportLanguage(language);
    return WriteExport(command, files);
}
