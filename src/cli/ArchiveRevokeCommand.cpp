// SPDX-License-Identifier: MIT
// archive revoke: a signature of one's own revoked by a later row, with the reason.
#include <memory>

#include "archive/Provenance.h"
#include "archive/ReviewTrail.h"
#include "cli/ArchiveAccess.h"
#include "cli/ArchiveCommands.h"
#include "cli/CliLogger.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"

namespace {

// Revokes one signature through the archive layer, then prints the number of the row that did it
// and the chain head that row gives. The row to revoke and the reason are both required on the
// command line and reach the run through a shared options object. Whether the signature may be
// revoked is not decided here: RevokeSignature answers with a problem text, and an empty one means
// success.
struct RevokeOptions {
    int64_t row = 0;
    std::string reason;
};

int RunRevoke(const RevokeOptions &options) {
    std::unique_ptr<Archive> archive;
    if (const int failed = OpenArchiveForCommand(archive)) return failed;
    const ReviewOutcome revoked =
        RevokeSignature(*archive, options.row, QString::fromStdString(options.reason), CurrentProvenance());
    // This test comes before any use of `revoked.row`, which the lines below print as the row just
    // added.
    if (!revoked.problem.isEmpty()) return Fail(kExitFailed, "not revoked: " + revoked.problem.toStdString());
    PrintOut(QStringLiteral("the signature at audit row %1 is revoked: audit row %2\nchain head: %3\n")
                 .arg(options.row)
                 .arg(revoked.row.seq)
                 .arg(HeadOf(revoked.row).Text()));
    return kExitSuccess;
}

}  // namespace

void DefineArchiveRevokeCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command = archive.add_subcommand("revoke", "revoke a signature of yours, with the reason");
    command->footer(R"(Adds a row to the audit trail that revokes the signature at audit row ROW (as `archive review`
lists it), with the reason. Only the login that signed may revoke; the signature stays in the trail,
marked revoked, and is no longer checked by `archive verify`.)");
    const auto options = std::make_shared<RevokeOptions>();
    // Zero and negative numbers are turned away while the command line is read, so the field's
    // default of 0 is not a row that a run can ask for.
    command->add_option("ROW", options->row, "the signature's audit row")->required()->check(CLI::PositiveNumber);
    command->add_option("--reason", options->reason, "why it is revoked")->required();
    RunWhenChosen(command, chosen, CommandRun([options] { return RunRevoke(*options); }));
}
