// SPDX-License-Identifier: MIT
#include "report/CommandLine.h"

#include <QCommandLineParser>

namespace {

// Turns the argument list into one CommandLine value and builds the usage and help texts.
// ParseCommandLine lets Qt split the arguments, then settles help and version, the export, its
// settings and the files in that order, since later checks rely on the action chosen earlier. The
// first check that fails ends the parse with kUsageError and its message. HelpText builds its
// option lines from the same Options the parser is given, so names and descriptions cannot differ
// between the two.
const QString kProgram = QStringLiteral("qm471-report");

// An option with a third string takes a value, and that string is the placeholder HelpText prints;
// the others are plain flags. A new member must also be added to both lists that name the options,
// in ParseCommandLine and in HelpText.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version and exit.")};
    QCommandLineOption exportCsv{
        QStringLiteral("export-csv"),
        QStringLiteral("Write the samples of FILE.dat to OUT as CSV, without a window; of several files, one after "
                       "another, each line naming its file in a first column, source."),
        QStringLiteral("OUT")};
    QCommandLineOption exportPdf{QStringLiteral("export-pdf"),
                                 QStringLiteral("Write the report of FILE.dat to OUT as PDF."), QStringLiteral("OUT")};
    QCommandLineOption exportPng{
        QStringLiteral("export-png"),
        QStringLiteral("Write the chart of FILE.dat (and of further files, on the same axes) to OUT as PNG."),
        QStringLiteral("OUT")};
    QCommandLineOption csvDecimal{
        QStringLiteral("csv-decimal"),
        QStringLiteral("comma: the CSV's numbers with a decimal comma and its fields between semicolons, as a "
                       "spreadsheet set to French reads them; point: a decimal point and commas. Without it, as "
                       "csvDecimalComma in Setup.ini's [Report] section says, else comma when the language is "
                       "French."),
        QStringLiteral("MARK")};
    QCommandLineOption fahrenheit{QStringLiteral("fahrenheit"), QStringLiteral("Temperatures of an export in °F.")};
    QCommandLineOption utc{QStringLiteral("utc"), QStringLiteral("Times of an export in UTC.")};
    QCommandLineOption language{QStringLiteral("language"),
                                QStringLiteral("en or fr: the language of the window or the export, instead of the "
                                               "one chosen in qm471."),
                                QStringLiteral("LANG")};
};

// The position is the result: it becomes CommandLine::language, so en must stay at 0 and fr at 1.
const QStringList kLanguages = {QStringLiteral("en"), QStringLiteral("fr")};
// ParseCommandLine takes index 1 as the comma, so the order matters here too.
const QStringList kDecimalMarks = {QStringLiteral("point"), QStringLiteral("comma")};

}  // namespace

CommandLine ParseCommandLine(const QStringList &arguments) {
    CommandLine command;
    // Changes only the action and the error; fields filled before the failure, such as the output,
    // keep their values in the returned copy.
    const auto fail = [&command](const QString &error) {
        command.action = CommandLine::Action::kUsageError;
        command.error = error;
        return command;
    };
    const Options options;
    QCommandLineParser parser;
    parser.addOptions({options.help, options.version, options.exportCsv, options.exportPdf, options.exportPng,
                       options.csvDecimal, options.fahrenheit, options.utc, options.language});
    // Qt skips the first entry as the program's name, so one is put in front; without it the first
    // real argument would be lost. Unknown options and missing values end here, even beside
    // --help.
    if (!parser.parse(QStringList{kProgram} + arguments)) return fail(parser.errorText());
    if (parser.isSet(options.help)) {
        command.action = CommandLine::Action::kHelp;
        return command;
    }
    if (parser.isSet(options.version)) {
        command.action = CommandLine::Action::kVersion;
        return command;
    }
    const struct {
        const QCommandLineOption &option;
        CommandLine::Action action;
    } exports[] = {{options.exportCsv, CommandLine::Action::kExportCsv},
                   {options.exportPdf, CommandLine::Action::kExportPdf},
                   {options.exportPng, CommandLine::Action::kExportPng}};
    // Counts values, not options, so --export-csv given twice makes 2 and is refused just like a
    // CSV and a PDF together.
    qsizetype exportCount = 0;
    for (const auto &entry : exports) {
        const QStringList outputs = parser.values(entry.option);
        if (outputs.isEmpty()) continue;
        exportCount += outputs.size();
        command.action = entry.action;
        command.output = outputs.front();
    }
    if (exportCount > 1) return fail(QStringLiteral("only one export at a time"));
    command.fahrenheit = parser.isSet(options.fahrenheit);
    command.utc = parser.isSet(options.utc);
    if (parser.isSet(options.language)) {
        // An unknown word, or "FR" in capitals, gives -1. That is also the value for no choice
        // made, so it has to be refused here or it would pass as the option left out.
        command.language = static_cast<int>(kLanguages.indexOf(parser.value(options.language)));
        if (command.language < 0) return fail(QStringLiteral("--language takes en or fr"));
    }
    if (parser.isSet(options.csvDecimal)) {
        const qsizetype mark = kDecimalMarks.indexOf(parser.value(options.csvDecimal));
        if (mark < 0) return fail(QStringLiteral("--csv-decimal takes comma or point"));
        // Needs the action from the export loop above, which is still kWindow when no export was
        // given.
        if (command.action != CommandLine::Action::kExportCsv)
            return fail(QStringLiteral("--csv-decimal applies to --export-csv"));
        command.decimalComma = mark == 1;
    }
    const QStringList files = parser.positionalArguments();
    // Gives an empty string when no file was named, where first() would need one. With a.dat b.dat
    // c.dat, the input is a.dat and the other two are added.
    command.input = files.value(0);
    command.added = files.mid(1);
    if (command.action == CommandLine::Action::kWindow) {
        if (command.fahrenheit || command.utc) return fail(QStringLiteral("--fahrenheit and --utc apply to exports"));
    } else if (command.input.isEmpty()) {
        return fail(QStringLiteral("the export needs a data file"));
    } else if (command.action == CommandLine::Action::kExportPdf && !command.added.isEmpty()) {
        // A report answers for one record: its identity, its excursions, its signature.
        return fail(QStringLiteral("a report is of one data file"));
    }
    return command;
}

QString Synopsis() {
    return QStringLiteral(
               "usage: %1 [--language en|fr] [FILE.dat...]\n"
               "       %1 --export-csv OUT.csv FILE.dat... [--fahrenheit] [--utc] [--csv-decimal comma|point]\n"
               "          [--language en|fr]\n"
               "       %1 --export-pdf OUT.pdf FILE.dat [--fahrenheit] [--utc] [--language en|fr]\n"
               "       %1 --export-png OUT.png FILE.dat... [--fahrenheit] [--utc] [--language en|fr]\n")
        .arg(kProgram);
}

// Laid out here rather than by Qt, whose help names the executable as started ("report" in a build
// folder) and needs an application object.
QString HelpText() {
    const Options options;
    QString text =
        Synopsis() + QStringLiteral(
                         "\nWithout an export, opens the window on FILE.dat, or asks for one; further files are "
                         "drawn beside the first on the same time axis.\n\n");
    // The order here is the order of the printed lines.
    for (const QCommandLineOption &option :
         {options.help, options.version, options.exportCsv, options.exportPdf, options.exportPng, options.csvDecimal,
          options.fahrenheit, options.utc, options.language}) {
        QStringList names;
        for (const QString &name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        QString left = QStringLiteral("  ") + names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty()) left += QStringLiteral(" ") + option.valueName();
        // "  --csv-decimal MARK" has 20 characters and is padded to 24; a longer left part would
        // be kept whole, with the extra space still parting it from its description.
        text += left.leftJustified(24) + QStringLiteral(" ") + option.description() + QLatin1Char('\n');
    }
    return text;
}
