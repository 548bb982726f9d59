// SPDX-License-Identifier: MIT
// archive list: where the archive is, and the loggers it knows.
#include <QJsonArray>
#include <QJsonObject>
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
#include "platform/TerminalText.h"

namespace {

// Prints the archive's place and its loggers, as lines for a reader or as one JSON object. RunList
// reads the stored choice, opens the archive and fetches the list once, and only then picks the
// form, so both show the same data. Text goes through LoggerLine, which leaves out what does not
// apply, while LoggerJson keeps every key and writes null for a missing value.
QString Time(int64_t seconds) { return QString::fromStdString(IsoTime(seconds, false)); }

// "3  QM471 "Fridge 3"  2 downloads, 576 samples, 2026-12-14T08:40:00+00:00 to 2026-12-16T08:35:00+00:00"
QString LoggerLine(const ArchivedLogger &logger) {
    QString line = QStringLiteral("%1  %2 \"%3\"  %4 download%5, %6 sample%7")
                       .arg(logger.id)
                       .arg(TerminalText(logger.modelCode), TerminalText(logger.description))
                       .arg(logger.downloads)
                       .arg(logger.downloads == 1 ? "" : "s")
                       .arg(logger.samples)
                       .arg(logger.samples == 1 ? "" : "s");
    // Both ends must be present before they are dereferenced; a logger lacking either gets no
    // period on its line.
    if (logger.first && logger.last) line += QStringLiteral(", %1 to %2").arg(Time(*logger.first), Time(*logger.last));
    // Added only above zero, so the line of a logger without such samples does not mention them.
    if (logger.differing > 0) line += QStringLiteral(", %1 differing kept beside others").arg(logger.differing);
    // The id of the logger joined, which is the history that `archive export` reads for this one.
    if (logger.linkedInto) line += QStringLiteral(", linked into %1").arg(*logger.linkedInto);
    return line + QLatin1Char('\n');
}

// Null keeps a missing value apart from a real number such as 0, and the key stays in the object
// either way.
QJsonValue OptionalNumber(const std::optional<int64_t> &value) {
    return value ? QJsonValue(static_cast<qint64>(*value)) : QJsonValue(QJsonValue::Null);
}

// Passes true where Time passes false: the JSON form promises UTC, while the text lines do not.
QJsonValue OptionalTime(const std::optional<int64_t> &seconds) {
    return seconds ? QJsonValue(QString::fromStdString(IsoTime(*seconds, true))) : QJsonValue(QJsonValue::Null);
}

// The casts to qint64 choose one QJsonValue constructor; an integer type without an exact match
// would be ambiguous between its number overloads.
QJsonObject LoggerJson(const ArchivedLogger &logger) {
    return {{QStringLiteral("id"), static_cast<qint64>(logger.id)},
            {QStringLiteral("model"), logger.modelCode},
            {QStringLiteral("description"), logger.description},
            {QStringLiteral("downloads"), static_cast<qint64>(logger.downloads)},
            {QStringLiteral("samples"), static_cast<qint64>(logger.samples)},
            {QStringLiteral("first"), OptionalTime(logger.first)},
            {QStringLiteral("last"), OptionalTime(logger.last)},
            {QStringLiteral("differing"), static_cast<qint64>(logger.differing)},
            {QStringLiteral("linked-into"), OptionalNumber(logger.linkedInto)}};
}

// Every check comes before the first output, so a failure never leaves half a list or a broken
// JSON object on stdout.
int RunList(bool json) {
    // Needed besides the opened archive, because the printed place and the archiving state are
    // taken from the stored choice.
    const StoredArchiveChoice stored = ReadArchiveChoice(ProgramFolder());
    if (!stored.choice) return Fail(kExitFailed, stored.problem.toStdString());
    std::unique_ptr<Archive> archive;
    if (const int failed = OpenArchiveForCommand(archive)) return failed;
    const LoggerList list = ArchivedLoggers(*archive);
    if (!list.problem.isEmpty()) return Fail(kExitFailed, "the archive cannot be read: " + list.problem.toStdString());
    // With no loggers the array is simply empty; the sentence saying so belongs to the text form,
    // and the JSON form returns before it.
    if (json) {
        QJsonArray loggers;
        for (const ArchivedLogger &logger : list.loggers) loggers.append(LoggerJson(logger));
        PrintJson({{QStringLiteral("archive"), ArchiveLocationText(stored.choice->location)},
                   {QStringLiteral("archiving"), stored.choice->archiving},
                   {QStringLiteral("loggers"), loggers}});
        return kExitSuccess;
    }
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
beside it), and the logger it is linked into.

--json prints one object: "archive" (where it is), "archiving" (true or false) and "loggers", each
with "id", "model", "description", "downloads", "samples", "first" and "last" (ISO 8601, UTC, or
null), "differing" and "linked-into" (an id, or null).)");
    // Shared with the stored command, which reads the flag after the parser has set it.
    const auto json = std::make_shared<bool>(false);
    command->add_flag("--json", *json, "one JSON object");
    RunWhenChosen(command, chosen, CommandRun([json] { return RunList(*json); }));
}
