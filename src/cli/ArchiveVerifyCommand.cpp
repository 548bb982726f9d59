// SPDX-License-Identifier: MIT
// archive verify and archive audit: the audit trail checked, and listed.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "archive/ArchiveVerify.h"
#include "archive/AuditListing.h"
#include "archive/Provenance.h"
#include "cli/ArchiveAccess.h"
#include "cli/ArchiveCommands.h"
#include "cli/CliLogger.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "datafile/IsoTime.h"

namespace {

int RunVerify() {
    std::unique_ptr<Archive> archive;
    if (const int failed = OpenArchiveForCommand(archive)) return failed;
    const VerifyReport report = VerifyArchive(*archive, CurrentProvenance());
    if (!report.problem.isEmpty())
        return Fail(kExitFailed, "the archive could not be checked to the end: " + report.problem.toStdString());
    PrintOut(QStringLiteral("checked: %1 audit rows, %2 downloads, %3 samples\n")
                 .arg(report.auditRows)
                 .arg(report.downloads)
                 .arg(report.samples));
    if (!report.recordProblem.isEmpty())
        PrintErr(QStringLiteral("qm471-cli: this check is not in the audit trail: %1\n").arg(report.recordProblem));
    if (!report.mismatch.isEmpty()) return Fail(kExitFailed, "does not match: " + report.mismatch.toStdString());
    PrintOut(QStringLiteral("all match\nchain head: %1\n").arg(report.chainHead));
    return kExitSuccess;
}

QJsonValue OptionalId(const std::optional<int64_t> &id) {
    return id ? QJsonValue(static_cast<qint64>(*id)) : QJsonValue(QJsonValue::Null);
}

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
    QString line = QStringLiteral("%1  %2  %3@%4  %5")
                       .arg(row.seq)
                       .arg(QString::fromStdString(IsoTime(row.provenance.time, false)), row.provenance.osUser,
                            row.provenance.host, row.action);
    if (row.loggerId) line += QStringLiteral("  logger %1").arg(*row.loggerId);
    if (row.downloadId) line += QStringLiteral("  download %1").arg(*row.downloadId);
    return line + QStringLiteral("  ") + row.details + QLatin1Char('\n');
}

int RunAudit(bool json) {
    std::unique_ptr<Archive> archive;
    if (const int failed = OpenArchiveForCommand(archive)) return failed;
    const AuditListing listing = ListAuditTrail(*archive);
    if (!listing.problem.isEmpty())
        return Fail(kExitFailed, "the archive cannot be read: " + listing.problem.toStdString());
    if (json) {
        QJsonArray rows;
        for (const AuditEntry &row : listing.rows) rows.append(RowJson(row));
        PrintJson({{QStringLiteral("chain-head"), listing.chainHead}, {QStringLiteral("rows"), rows}});
        return kExitSuccess;
    }
    QString text;
    for (const AuditEntry &row : listing.rows) text += RowLine(row);
    PrintOut(text + QStringLiteral("chain head: %1\n").arg(listing.chainHead));
    return kExitSuccess;
}

}  // namespace

void DefineArchiveVerifyCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command = archive.add_subcommand("verify", "check the audit trail, the files and the samples");
    command->footer(R"(Recomputes the audit trail's chain of SHA-256 hashes and every archived file's SHA-256, checks
every sample in the archive's histories against the data file it came from, and names the first
row that does not match: a sample edited in the database is caught, not only an edited file. The
check is added to the audit trail. Status 0 when everything matches; 1 when something does not
(its line on stderr) or the archive cannot be read through.)");
    RunWhenChosen(command, chosen, CommandRun([] { return RunVerify(); }));
}

void DefineArchiveAuditCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command = archive.add_subcommand("audit", "the audit trail, row by row");
    command->footer(R"(Every download, import, erase, configuration write, link and check, in order, with when, who,
on which computer and what, then the chain's head hash (what a report printed from the archive
shows). `archive verify` checks the rows.

--json prints one object: "chain-head" (64 hexadecimal digits) and "rows", each with "seq" (1, 2,
...), "time" (ISO 8601, UTC), "user", "host", "action" (download, import, erase, configuration,
link, verify), "logger" and "download" (ids, or null), "details" (an object: for a configuration
write each changed field as [old, new]), "previous-hash" and "hash".)");
    const auto json = std::make_shared<bool>(false);
    command->add_flag("--json", *json, "one JSON object");
    RunWhenChosen(command, chosen, CommandRun([json] { return RunAudit(*json); }));
}
