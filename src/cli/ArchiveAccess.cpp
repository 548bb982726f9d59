// SPDX-License-Identifier: MIT
#include "cli/ArchiveAccess.h"

#include <variant>

#include "archive/ChosenArchive.h"
#include "cli/AuditRecord.h"
#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/LoggerArgument.h"

// Carries out the steps that archive commands share and turns each problem into a printed line and
// an exit status. A command opens the archive first, then passes it on to have its LOGGER argument
// resolved. The output argument is assigned on success alone.
int OpenArchiveForCommand(std::unique_ptr<Archive> &archive) {
    OpenedArchive opened = OpenChosenArchive(ProgramFolder());
    if (!opened.archive) return Fail(kExitFailed, "the archive cannot be opened: " + opened.problem.toStdString());
    archive = std::move(opened.archive);
    return kExitSuccess;
}

int FindLoggerForCommand(const Archive &archive, const std::string &command, const std::string &argument,
                         ArchivedLogger &logger) {
    const LoggerList list = ArchivedLoggers(archive);
    if (!list.problem.isEmpty()) return Fail(kExitFailed, "the archive cannot be read: " + list.problem.toStdString());
    // Holds either the logger or a string saying why the argument was refused, so the string is
    // tested for before std::get takes the logger.
    auto found = FindLoggerArgument(list.loggers, argument);
    if (const auto *refusal = std::get_if<std::string>(&found)) return UsageFailure(command, *refusal);
    logger = std::get<ArchivedLogger>(std::move(found));
    return kExitSuccess;
}
