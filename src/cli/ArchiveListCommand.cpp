// SPDX-License-Identifier: MIT
// archive list: where the archive is, and the loggers it knows.
#include <memory>

#include "archive/ArchiveChoice.h"
#include "archive/ArchiveLoggers.h"
#include "cli/ArchiveAccess.h"
#include "cli/ArchiveCommands.h"
#include "cli/AuditRecord.h"
#include "cli/CliLogger.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "datafile/IsoTime.h"

namespace {

QString Time(int64_t seconds) { return QString::fromStdString(IsoTime(seconds, false)); }

// "3  QM471 "Fridge 3"  2 downloads, 576 samples, 2026-12-14T08:40:00+00:00 to 2026-12-16T08:35:00+00:00"
QString LoggerLine(const ArchivedLogger &logger) {
    QString line = QStringLiteral("%1  %2 \"%3\"  %4 download%5, %6 sample%7")
                       .arg(logger.id)
                       .arg(logger.modelCode, logger.description)
                       .arg(logger.downloads)
                       .arg(logger.downloads == 1 ? "" : "s")
                       .arg(logger.samples)
                       .arg(logger.samples == 1 ? "" : "s");
    if (logger.first && logger.last) line += QStringLiteral(", %1 to %2").arg(Time(*logger.first), Time(*logger.last));
    if (logger.differing > 0) line += QStringLiteral(", %1 differing kept beside others").arg(logger.differing);
    if (logger.linkedInto) line += QStringLiteral(", linked into %1").arg(*logger.linkedInto);
    return line + QLatin1Char('\n');
}

int RunList() {
    const StoredArchiveChoice stored = ReadArchiveChoice(ProgramFolder());
    if (!stored.choice) return Fail(kExitFailed, stored.problem.toStdString());
    std::unique_ptr<Archive> archive;
    if (const int failed = OpenArchiveForCommand(archive)) return failed;
    const LoggerList list = ArchivedLoggers(*archive);
    if (!list.problem.isEmpty()) return Fail(kExitFailed, "the archive cannot be read: " + list.problem.toStdString());
    PrintOut(QStringLiteral("archive: %1 (archiving %2)\n")
                 .arg(ArchiveLocationText(stored.choice->location), stored.choice->archiving ? "on" : "off"));
    if (list.loggers.empty()) PrintOut(QStringLiteral("no logger archived yet\n"));
    for (const ArchivedLogger &logger : list.loggers) PrintOut(LoggerLine(logger));
    return kExitSuccess;
}

}  // namespace

void DefineArchiveListCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command = archive.add_subcommand("list", "the archive's place and the loggers it knows");
    command->footer(R"(One line per logger: its id, model and description, how many downloads and samples its history
holds, from when to when, how many samples differ from another archived at the same time (kept
beside it), and the logger it is linked into.)");
    RunWhenChosen(command, chosen, CommandRun([] { return RunList(); }));
}
