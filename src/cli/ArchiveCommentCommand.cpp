// SPDX-License-Identifier: MIT
// archive comment: the reviewer's reason for an excursion and the action taken, as an audit row.
#include <memory>

#include "archive/Provenance.h"
#include "cli/ArchiveAccess.h"
#include "cli/ArchiveCommands.h"
#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "cli/ReviewArguments.h"

namespace {

// Records why an excursion happened and what was done about it, as a new row of the audit trail.
// The command's options are parsed into this struct, then RunComment opens the archive and reads
// the review, finds the excursion by its number, adds the row and prints its number with the new
// chain head. The review has to be read first, since it gives both the valid range of numbers and
// any comment already in force.
struct CommentOptions {
    ReviewOptions subject;
    std::size_t excursion = 0;
    std::string reason;
    std::string action;
};

int RunComment(const CommentOptions &options) {
    std::unique_ptr<Archive> archive;
    Review review;
    // The archive and the review may be used only after a zero status; any other status ends the
    // command.
    if (const int failed = ReadReviewForCommand("archive comment", options.subject, archive, review)) return failed;
    // The upper bound is known only once the review is read, so it is checked here, while zero and
    // negative numbers are refused during parsing. For a review with 2 excursions, 3 is a usage
    // error; for one with none, every number is.
    if (options.excursion > review.excursions.size())
        return UsageFailure("archive comment", "--excursion " + std::to_string(options.excursion) + ": the review has " +
                                                   std::to_string(review.excursions.size()) + " excursions");
    // People count from 1 and the vector from 0, so excursion 2 is index 1. A zero would wrap
    // around to a huge index, which is why the option's check for a positive number must stay.
    const std::size_t index = options.excursion - 1;
    const ReviewOutcome added =
        CommentExcursion(*archive, review.subject, KeyOf(review.excursions[index]), QString::fromStdString(options.reason),
                         QString::fromStdString(options.action), CurrentProvenance());
    if (!added.problem.isEmpty()) return Fail(kExitFailed, "not commented: " + added.problem.toStdString());
    QString line = QStringLiteral("comment on excursion %1: audit row %2").arg(options.excursion).arg(added.row.seq);
    // The comments run parallel to the excursions, so the same index serves both. The review was
    // read before the new row was added, so what stands here is the earlier comment.
    if (const std::optional<ReviewComment> &before = review.comments[index])
        line += QStringLiteral(", in place of the comment at audit row %1").arg(before->row);
    PrintOut(line + QStringLiteral("\nchain head: %1\n").arg(HeadOf(added.row).Text()));
    return kExitSuccess;
}

}  // namespace

void DefineArchiveCommentCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command = archive.add_subcommand("comment", "explain an excursion: why, and what was done");
    command->footer(std::string(kReviewSubjectHelp) + R"(

Adds the comment to the audit trail: the excursion (its limit and first sample's time), the reason
and the action, with who and when. Rows are never changed: a later comment on the same excursion is
the one in force, and `archive audit` keeps every earlier one.)");
    // Parsing fills these fields after this function has returned, and the stored work reads them
    // later still. Shared ownership keeps them alive until then.
    const auto options = std::make_shared<CommentOptions>();
    AddReviewOptions(*command, options->subject);
    command->add_option("--excursion", options->excursion, "the excursion's number, as `archive review` lists it")
        ->required()
        ->check(CLI::PositiveNumber);
    command->add_option("--reason", options->reason, "why it happened")->required();
    command->add_option("--action", options->action, "what was done about it")->required();
    RunWhenChosen(command, chosen, CommandRun([options] { return RunComment(*options); }));
}
