// SPDX-License-Identifier: MIT
// archive sign: a signature of the whole review, after it is shown.
#include <unistd.h>

#include <iostream>
#include <memory>

#include "archive/Provenance.h"
#include "cli/ArchiveAccess.h"
#include "cli/ArchiveCommands.h"
#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "cli/ReviewArguments.h"
#include "platform/TerminalText.h"

namespace {

// Shows a review and then signs exactly that review, asking on the terminal for what the command
// line left out. Options that contradict each other and a SHA-256 that differs are refused before
// anything is shown. The review's hash, read once at the start, is printed, confirmed and finally
// handed to SignReview, so all three steps speak of the same content. Each refusal on the way
// returns before SignReview is called, which leaves the trail without a signature.
struct SignOptions {
    ReviewOptions subject;
    std::string meaning;
    std::string sha256;
    bool yes = false;
};

// The question goes to stderr, so stdout carries only the review and the result. No value means
// that the input ended or failed; an empty line is still an answer, the empty string.
std::optional<std::string> Ask(const QString &question) {
    PrintErr(question);
    std::string answer;
    if (!std::getline(std::cin, answer)) return std::nullopt;
    return answer;
}

int RunSign(const SignOptions &options) {
    // Checked first because --yes skips only the confirmation: without a meaning, a script would
    // still stop at the question for it.
    if (options.yes && options.meaning.empty())
        return UsageFailure("archive sign", "--yes needs --meaning: a signature's meaning is never guessed");
    std::unique_ptr<Archive> archive;
    Review review;
    if (const int failed = ReadReviewForCommand("archive sign", options.subject, archive, review)) return failed;
    // The given hash is lowered before an exact comparison, so upper-case digits are accepted. The
    // option has no format check of its own: a shortened or mistyped hash simply fails to match
    // here.
    if (!options.sha256.empty() && QString::fromStdString(options.sha256).toLower() != review.sha256)
        return Fail(kExitFailed, "not signed: the review's SHA-256 is " + review.sha256.toStdString() +
                                     ", not the one given");
    const Provenance provenance = CurrentProvenance();
    const QString name = UserFullName();
    // Reads "ann (Full Name)", or just "ann" when the system gives no full name. TerminalText is
    // applied for display only; SignReview below gets the name as it was read.
    const QString signer = TerminalText(provenance.osUser) + (name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(TerminalText(name)));
    PrintOut(ReviewText(review) + QStringLiteral("to be signed by %1: the SHA-256 above\n").arg(signer));

    QString meaning = QString::fromStdString(options.meaning);
    if (meaning.isEmpty()) {
        const std::optional<std::string> answer =
            Ask(QStringLiteral("What does your signature mean (%1)? ").arg(SignatureMeanings().join(QStringLiteral(", "))));
        if (!answer) return Fail(kExitFailed, "not signed");
        meaning = QString::fromStdString(*answer).trimmed();
    }
    // Needed for the typed answer, which no parser check has seen. Spaces around it were trimmed,
    // but case counts: " approved " passes and "Approved" does not.
    if (!SignatureMeanings().contains(meaning))
        return Fail(kExitFailed, "not signed: a signature means " +
                                     SignatureMeanings().join(QStringLiteral(", ")).toStdString());
    if (!options.yes) {
        const std::optional<std::string> answer = Ask(QStringLiteral("Sign this review as \"%1\"? [y/N] ").arg(meaning));
        // Anything but these five spellings means no, including an empty line, the end of input
        // and "y" followed by a space, since this answer is not trimmed.
        if (!answer || (*answer != "y" && *answer != "Y" && *answer != "yes" && *answer != "Yes" && *answer != "YES"))
            return Fail(kExitFailed, "not signed");
    }
    // Passing the hash of the review that was shown lets the signing refuse if samples or comments
    // changed while the questions waited for an answer.
    const ReviewOutcome signed_ = SignReview(*archive, review.subject, meaning, review.sha256, name, provenance);
    if (!signed_.problem.isEmpty()) return Fail(kExitFailed, "not signed: " + signed_.problem.toStdString());
    PrintOut(QStringLiteral("signed \"%1\": audit row %2, SHA-256 %3\nchain head: %4\n")
                 .arg(meaning)
                 .arg(signed_.row.seq)
                 .arg(review.sha256, HeadOf(signed_.row).Text()));
    return kExitSuccess;
}

}  // namespace

void DefineArchiveSignCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command = archive.add_subcommand("sign", "sign the whole review: reviewed, approved or responsible");
    command->footer(std::string(kReviewSubjectHelp) + R"(

Shows the review as `archive review` does, then asks what the signature means ("reviewed",
"approved" or "responsible") and whether to sign. The signature is an audit row: your login and
your full name as the system's user database gives them, the time, the meaning, and the SHA-256 of
exactly what was shown (the samples and the comments in force; `archive review --content` writes
those bytes). If the review changed after it was shown, nothing is signed. `archive verify` names
each signature whose review no longer matches. Your password is not asked again: the signature is
as good as your login.

For a script: --meaning and --yes ask nothing; --sha256 signs only a review with that SHA-256.)");
    const auto options = std::make_shared<SignOptions>();
    AddReviewOptions(*command, options->subject);
    // This list is separate from SignatureMeanings(), which RunSign tests. A meaning added only
    // here would pass the parser and then be refused; one added only there could be typed at the
    // question but not given with --meaning.
    command->add_option("--meaning", options->meaning, "reviewed, approved or responsible")
        ->type_name("MEANING")
        ->check(CLI::IsMember({"reviewed", "approved", "responsible"}));
    command->add_option("--sha256", options->sha256, "sign only if the review still has this SHA-256")
        ->type_name("HASH");
    command->add_flag("--yes", options->yes, "sign without asking (needs --meaning)");
    RunWhenChosen(command, chosen, CommandRun([options] { return RunSign(*options); }));
}
