// SPDX-License-Identifier: MIT
// archive review: a history's or an archived file's excursions with their comments, its signatures,
// and what a signature would sign.
#include <memory>

#include "cli/ArchiveAccess.h"
#include "cli/ArchiveCommands.h"
#include "cli/CliLogger.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "cli/ReviewArguments.h"

#include <cstdio>

namespace {

// Prints one review, either as text or as the raw bytes that a signature covers. The definition
// function registers the options and stores a run function. The parser fills a shared options
// object, which the run function reads once the command is chosen. The review is read in full
// before anything is written, so a subject that cannot be read leaves stdout empty.
struct ReviewCommandOptions {
    ReviewOptions subject;
    bool content = false;
};

int RunReview(const ReviewCommandOptions &options) {
    std::unique_ptr<Archive> archive;
    Review review;
    // A non-zero result is itself the exit status and is passed on unchanged; zero reads as false
    // and the command goes on.
    if (const int failed = ReadReviewForCommand("archive review", options.subject, archive, review)) return failed;
    if (options.content) {
        // The bytes themselves, for `sha256sum` or another program to check.
        std::fwrite(review.content.constData(), 1, static_cast<std::size_t>(review.content.size()), stdout);
        // stdio may hold the last bytes in its buffer, so a full disk can show only at this flush.
        return std::fflush(stdout) == 0 ? kExitSuccess : kExitFailed;
    }
    PrintOut(ReviewText(review));
    return kExitSuccess;
}

}  // namespace

// Stands outside the unnamed namespace because `archive sign` opens its footer with the same text:
// an edit here changes both helps.
const char *const kReviewSubjectHelp =
    R"(A review is of a logger's history over a period (LOGGER with --from and --to; without them, from
its first sample to its last) or of one archived download's file (--download ID). Its excursions
are numbered as the chart program's report numbers them.)";

void DefineArchiveReviewCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command =
        archive.add_subcommand("review", "a history's excursions with their comments, and its signatures");
    command->footer(std::string(kReviewSubjectHelp) + R"(

Lists each excursion with the comment in force on it (`archive comment`), each signature of this
very review (`archive sign`) with whether it signed the review as it is now, and the SHA-256 a
signature now would sign. --content writes the bytes that SHA-256 is of, exactly, so that anyone
can check it: `qm471-cli archive review LOGGER --content | sha256sum`. The manual defines them.)");
    // Shared with the lambda below, because the parser writes to these fields and the run reads
    // them after this function has returned.
    const auto options = std::make_shared<ReviewCommandOptions>();
    AddReviewOptions(*command, options->subject);
    command->add_flag("--content", options->content, "write the exact bytes a signature signs");
    RunWhenChosen(command, chosen, CommandRun([options] { return RunReview(*options); }));
}
