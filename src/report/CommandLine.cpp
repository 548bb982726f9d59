// SPDX-License-Identifier: MIT
#include "report/CommandLine.h"

const char *const kUsage =
    "usage: report [FILE.dat]\n"
    "       report --export-csv OUT.csv FILE.dat [--fahrenheit] [--utc]\n"
    "       report --export-pdf OUT.pdf FILE.dat [--fahrenheit] [--utc]\n"
    "       report --export-png OUT.png FILE.dat [--fahrenheit] [--utc]\n";

CommandLine ParseCommandLine(const QStringList &arguments) {
    CommandLine command;
    QStringList plain;
    const auto fail = [&command](const QString &error) {
        command.action = CommandLine::Action::kUsageError;
        command.error = error;
        return command;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QStringLiteral("--fahrenheit")) {
            command.fahrenheit = true;
        } else if (argument == QStringLiteral("--utc")) {
            command.utc = true;
        } else if (argument == QStringLiteral("--export-csv") || argument == QStringLiteral("--export-pdf") ||
                   argument == QStringLiteral("--export-png")) {
            if (command.action != CommandLine::Action::kWindow)
                return fail(QStringLiteral("only one export at a time"));
            if (i + 1 >= arguments.size()) return fail(argument + QStringLiteral(" needs an output file"));
            command.action = argument.endsWith(QStringLiteral("csv"))   ? CommandLine::Action::kExportCsv
                             : argument.endsWith(QStringLiteral("pdf")) ? CommandLine::Action::kExportPdf
                                                                        : CommandLine::Action::kExportPng;
            command.output = arguments[++i];
        } else if (argument.startsWith(QStringLiteral("--"))) {
            return fail(QStringLiteral("unknown option ") + argument);
        } else {
            plain << argument;
        }
    }
    if (plain.size() > 1) return fail(QStringLiteral("one data file at a time"));
    command.input = plain.value(0);
    if (command.action == CommandLine::Action::kWindow) {
        if (command.fahrenheit || command.utc) return fail(QStringLiteral("--fahrenheit and --utc apply to exports"));
    } else if (command.input.isEmpty()) {
        return fail(QStringLiteral("the export needs a data file"));
    }
    return command;
}
