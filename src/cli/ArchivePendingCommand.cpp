// SPDX-License-Identifier: MIT
// archive pending: the data files written but not archived yet.
#include <QJsonArray>
#include <memory>

#include "archive/PendingArchive.h"
#include "archive/Sha256.h"
#include "cli/ArchiveCommands.h"
#include "cli/AuditRecord.h"
#include "cli/CliLogger.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "datafile/DataFileReader.h"
#include "datafile/IsoTime.h"
#include "files/WholeFile.h"
#include "platform/PathBytes.h"
#include "platform/TerminalText.h"

namespace {

// "waiting", "gone" or "changed": whether the file still holds the bytes that were written.
QString State(const PendingFile &file) {
    // The file is read afresh for each listing, so the answer describes it at this moment. Its
    // bytes are hashed and compared only when the outcome is kRead; an outcome other than kRead or
    // kMissing falls through to "waiting", because no other bytes were actually seen.
    const WholeFile read = ReadWholeFile(file.path, kMaxDataFileBytes);
    if (read.outcome == WholeFile::Outcome::kMissing) return QStringLiteral("gone");
    if (read.outcome == WholeFile::Outcome::kRead && Sha256Hex(QByteArray::fromStdString(read.bytes)) != file.sha256)
        return QStringLiteral("changed");
    return QStringLiteral("waiting");
}

// Files that are gone or changed do not alter the exit status: it is non-zero only when the list
// itself cannot be read. State reads and hashes each listed file, so a long list of large files
// takes time.
int RunPending(bool json) {
    const PendingList pending = ReadPendingFiles(ProgramFolder());
    if (!pending.problem.isEmpty()) return Fail(kExitFailed, pending.problem.toStdString());
    if (json) {
        QJsonArray files;
        for (const PendingFile &file : pending.files)
            files.append(QJsonObject{{QStringLiteral("path"), PathFromBytes(file.path)},
                                     {QStringLiteral("sha256"), file.sha256},
                                     {QStringLiteral("written"), QString::fromStdString(IsoTime(file.time, true))},
                                     {QStringLiteral("reason"), file.reason},
                                     {QStringLiteral("state"), State(file)}});
        // An empty list still prints an object whose "files" is an empty array, so a script needs
        // no special case.
        PrintJson({{QStringLiteral("files"), files}});
        return kExitSuccess;
    }
    QString text;
    for (const PendingFile &file : pending.files) {
        // Kept in a variable because the line below uses it twice, and each call to State would
        // read the file again.
        const QString state = State(file);
        // One arg call with four strings fills all the markers in a single pass, so a "%1" inside
        // a path or a reason is not taken for a marker. A waiting file leaves %3 empty; a state of
        // "gone" gives "  (gone since)".
        text += QStringLiteral("%1  %2%3\n  %4\n")
                    .arg(QString::fromStdString(IsoTime(file.time, false)), TerminalText(PathFromBytes(file.path)),
                         state == u"waiting" ? QString() : QStringLiteral("  (%1 since)").arg(state),
                         TerminalText(file.reason));
    }
    // The arg calls bind to the last literal alone, before the +, so percent signs in the
    // collected paths stay untouched. One file gives "1 file not archived", none gives "0 files
    // not archived".
    PrintOut(text + QStringLiteral("%1 file%2 not archived\n")
                        .arg(pending.files.size())
                        .arg(pending.files.size() == 1 ? "" : "s"));
    return kExitSuccess;
}

}  // namespace

void DefineArchivePendingCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command = archive.add_subcommand("pending", "the data files written but not archived yet");
    command->footer(R"text(Every data file a download wrote that is not in the archive: its archiving failed (the reason
is shown), the program was stopped before it finished, or archiving was off. Each is listed with
when it was written and why it waits; "(gone since)" or "(changed since)" when the file was
deleted or now holds other bytes (it is then never archived with them). The next download that is
archived, the next start of the qm471 window and `archive import --pending` archive the rest.

--json prints one object: "files", each with "path", "sha256" (of the bytes written), "written"
(ISO 8601, UTC), "reason" and "state" (waiting, gone or changed).)text");
    // Parsing writes the flag through a reference after this function has returned. The callable
    // shares ownership, which keeps the bool alive until the command runs.
    const auto json = std::make_shared<bool>(false);
    command->add_flag("--json", *json, "one JSON object");
    RunWhenChosen(command, chosen, CommandRun([json] { return RunPending(*json); }));
}
