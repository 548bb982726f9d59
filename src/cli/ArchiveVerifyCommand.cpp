// SPDX-License-Identifier: MIT
// archive verify and archive audit: the audit trail checked, and listed.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "archive/ArchiveSeal.h"
#include "archive/ArchiveVerify.h"
#include "archive/AuditListing.h"
#include "archive/Provenance.h"
#include "cli/ArchiveAccess.h"
#include "cli/ArchiveCommands.h"
#include "cli/CliLogger.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "commandline/ParseArguments.h"
#include "datafile/IsoTime.h"
#include "platform/TerminalText.h"

namespace {

// Checks the archive's audit trail and lists it, as two commands that share this code. For a
// check, the command line's head and key are parsed into options, VerifyArchive does the work, and
// its report is turned into lines and an exit status: first whether the check was cut short, then
// the first mismatch, then the signatures. Results go to stdout and complaints to stderr. The
// listing reads the whole trail first and then prints it either as lines for a reader or as one
// JSON object.
struct VerifyArguments {
    std::string head;
    std::string key;
};

// Serves checks that finished and checks that did not; in the second case the numbers say how far
// the check came.
QString CountsText(const VerifyReport &report) {
    return QStringLiteral("%1 audit rows, %2 downloads, %3 samples")
        .arg(report.auditRows)
        .arg(report.downloads)
        .arg(report.samples);
}

int RunVerify(const VerifyArguments &arguments) {
    std::unique_ptr<Archive> archive;
    if (const int failed = OpenArchiveForCommand(archive)) return failed;
    VerifyOptions options;
    // An empty string stands for an option that was not given, and its field then stays unset. A
    // given value has already passed the same parse function as a check on the option, so it
    // yields a value here.
    if (!arguments.head.empty()) options.head = ParseAuditHead(QString::fromStdString(arguments.head));
    if (!arguments.key.empty()) options.sealKey = ParsePublicKey(QString::fromStdString(arguments.key));
    // The provenance is needed because the check itself becomes a row of the trail when the
    // archive can be written.
    const VerifyReport report = VerifyArchive(*archive, CurrentProvenance(), options);
    const QString where = ArchiveLocationText(archive->Location());
    // Must come before the lines below: a check that stopped early may have an empty `mismatch`
    // and no signatures, and would otherwise be reported as "all match".
    if (!report.problem.isEmpty()) {
        PrintOut(QStringLiteral("checked before it stopped: %1\n").arg(CountsText(report)));
        return Fail(kExitFailed, "the archive could not be checked to the end: " + report.problem.toStdString() +
                                     " (" + where.toStdString() + ")");
    }
    // The wording depends on the mismatch because the check ends at the first row that does not
    // match, so the counts then cover only what came before it.
    PrintOut(QStringLiteral("%1: %2\n")
                 .arg(report.mismatch.isEmpty() ? QStringLiteral("checked") : QStringLiteral("checked before the mismatch"),
                      CountsText(report)));
    // A warning only, with no effect on the exit status: an archive that this user may only read
    // can still pass.
    if (!report.recordProblem.isEmpty())
        PrintErr(QStringLiteral("qm471-cli: this check could not be added to the audit trail: %1 (%2)\n")
                     .arg(report.recordProblem, where));
    // The status that Fail gives back is dropped on purpose of order: the signatures that no
    // longer match are still to be listed, and the line after them returns the failure for both
    // kinds.
    if (!report.mismatch.isEmpty()) Fail(kExitFailed, "does not match: " + report.mismatch.toStdString());
    for (const QString &signature : report.signatures)
        PrintErr(QStringLiteral("qm471-cli: does not match: %1\n").arg(TerminalText(signature)));
    if (!report.mismatch.isEmpty() || !report.signatures.isEmpty()) return kExitFailed;
    // Reached only when nothing failed. The head is printed as ROW:HASH, the form that --head
    // takes in a later check.
    PrintOut(QStringLiteral("all match\nchain head: %1\n").arg(report.head.Text()));
    return kExitSuccess;
}

// A missing id becomes an explicit null, so every row has the same keys. The cast picks the qint64
// constructor: where int64_t is `long`, the bare value would fit several QJsonValue constructors
// equally well.
QJsonValue OptionalId(const std::optional<int64_t> &id) {
    return id ? QJsonValue(static_cast<qint64>(*id)) : QJsonValue(QJsonValue::Null);
}

// The details are stored as JSON text and parsed here, so they come out as a nested object and not
// as a quoted string; text that does not parse to an object gives an empty one. QJsonObject keeps
// its keys sorted, so the order written here is not the order printed.
QJsonObject RowJson(const AuditEntry &row) {
    return {{QStringLiteral("seq"), static_cast<qint64>(row.seq)},
            {QStringLiteral("time"), QString::fromStdString(IsoTime(row.provenance.time, true))},
            {QStringLiteral("user"), row.provenance.osUser},
            {QStringLiteral("host"), row.provenance.host},
            {QStringLiteral("action"), row.action},
            {QStringLiteral("logger"), OptionalId(row.loggerId)},
            {QStringLiteral("download"), OptionalId(row.downloadId)},
            {QStringLiteral("details"), QJsonDocument::fromJson(row.details.toUtf8()).object()},
            {QStringLiteral("previous-hash"), row.previousHash},
            {QStringLiteral("hash"), row.hash}};
}

// "3  2026-12-14T08:42:03+00:00  ann@bench  erase  logger 1  {...}"
QString RowLine(const AuditEntry &row) {
    // The ids are optional and appear only when set: a row with both reads "...  download  logger
    // 1  download 2  {...}", and a row with neither goes straight from the action to the details.
    QString line = QStringLiteral("%1  %2  %3@%4  %5")
                       .arg(row.seq)
                       .arg(QString::fromStdString(IsoTime(row.provenance.time, false)), row.provenance.osUser,
                            row.provenance.host, row.action);
    if (row.loggerId) line += QStringLiteral("  logger %1").arg(*row.loggerId);
    if (row.downloadId) line += QStringLiteral("  download %1").arg(*row.downloadId);
    // The details are joined with `+` after the last `arg` call, so a "%1" inside them is left
    // alone.
    return line + QStringLiteral("  ") + row.details + QLatin1Char('\n');
}

int RunAudit(bool json) {
    std::unique_ptr<Archive> archive;
    if (const int failed = OpenArchiveForCommand(archive)) return failed;
    const AuditListing listing = ListAuditTrail(*archive);
    // Tested before either form of output, so a trail that could not be read through is not
    // printed in part.
    if (!listing.problem.isEmpty())
        return Fail(kExitFailed, "the archive cannot be read: " + listing.problem.toStdString());
    if (json) {
        QJsonArray rows;
        for (const AuditEntry &row : listing.rows) rows.append(RowJson(row));
        // The head is split into its hash and its row here, while the text form below joins the
        // two as ROW:HASH.
        PrintJson({{QStringLiteral("chain-head"), listing.chainHead.hash},
                   {QStringLiteral("chain-head-row"), static_cast<qint64>(listing.chainHead.row)},
                   {QStringLiteral("rows"), rows}});
        return kExitSuccess;
    }
    QString text;
    for (const AuditEntry &row : listing.rows) text += RowLine(row);
    // The head comes from the listing and not from the last row printed, so this line appears for
    // an empty trail too.
    PrintOut(text + QStringLiteral("chain head: %1\n").arg(listing.chainHead.Text()));
    return kExitSuccess;
}

}  // namespace

void DefineArchiveVerifyCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command = archive.add_subcommand("verify", "check the audit trail, the files and the samples");
    command->footer(R"(Accounts for every row: recomputes the audit trail's chain of SHA-256 hashes; checks that every
download the trail added is still there, that its stored file matches its SHA-256 and its file name,
user, computer and time match the row that added it, and that it is filed under the logger its own
configuration and file name; checks every sample against the data file it came from, that each
download has as many samples in the archive as its row says it added, and that every sample of
every file is in its logger's history. It names the first row that does not match. Apart from
that, every review signature (`archive sign`) not revoked is checked against what it signed: each
one whose samples or comments changed since is named.

The check is added to the audit trail when the archive may be written; an archive this user may
only read (a copy, a read-only folder, a login allowed SELECT alone) is checked all the same, and
one line says the check could not be added. The last line gives the trail's head as ROW:HASH.

--head ROW:HASH, as a report, a download or `archive audit` printed it, passes only if the trail
still holds that row with that hash: a trail cut short or rewritten since fails. --key PUBLIC_KEY
checks every seal `archive seal` added: made with that key, its signature good, and the row it
sealed unchanged; a trail without a seal fails. Neither proves what someone holding both the seal
key and write access to the archive did; the manual says what each proves.

Status 0 when everything matches; 1 when something does not (its line on stderr) or the archive
cannot be read through.)");
    const auto arguments = std::make_shared<VerifyArguments>();
    // A malformed value is refused while the command line is read, before the archive is opened.
    // The check calls the same parser as RunVerify, so the two cannot disagree on what is well
    // formed.
    command->add_option("--head", arguments->head, "a head printed earlier, which the trail must still hold")
        ->type_name("ROW:HASH")
        ->check(ValueCheck([](const std::string &text) { return ParseAuditHead(QString::fromStdString(text)).has_value(); },
                           "takes a row number, a colon and 64 hexadecimal digits"));
    command->add_option("--key", arguments->key, "the public key every seal must be made with")
        ->type_name("PUBLIC_KEY")
        ->check(ValueCheck([](const std::string &text) { return ParsePublicKey(QString::fromStdString(text)).has_value(); },
                           "takes 64 hexadecimal digits, as `archive seal --new-key` printed them"));
    RunWhenChosen(command, chosen, CommandRun([arguments] { return RunVerify(*arguments); }));
}

// Only lists the rows and passes no judgement on them: RunAudit does not recompute a hash, so a
// listing that succeeds does not show that the trail is intact.
void DefineArchiveAuditCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command = archive.add_subcommand("audit", "the audit trail, row by row");
    command->footer(R"(Every download, import, erase, configuration write, link, check, seal, review comment,
signature and revocation, in order, with when, who,
on which computer and what, then the chain's head hash (what a report printed from the archive
shows). `archive verify` checks the rows.

--json prints one object: "chain-head" (64 hexadecimal digits), "chain-head-row" (its row, 0
while the trail is empty) and "rows", each with "seq" (1, 2,
...), "time" (ISO 8601, UTC), "user", "host", "action" (download, import, erase, configuration,
link, verify, seal, comment, signature, revocation), "logger" and "download" (ids, or null), "details" (an object: for a configuration
write each changed field as [old, new]), "previous-hash" and "hash".)");
    // A shared bool and not a local one, since the flag is written during parsing and read when
    // the command runs, both after this function has returned.
    const auto json = std::make_shared<bool>(false);
    command->add_flag("--json", *json, "one JSON object");
    RunWhenChosen(command, chosen, CommandRun([json] { return RunAudit(*json); }));
}
