// SPDX-License-Identifier: MIT
#include "cli/ReviewArguments.h"

#include "archive/ArchiveLoggers.h"
#include "cli/ArchiveAccess.h"
#include "cli/ArchivePeriod.h"
#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/LoggerArgument.h"
#include "datafile/IsoTime.h"
#include "datafile/Statistics.h"
#include "platform/TerminalText.h"

namespace {

// Resolves what a review command is about and prints the review as text. ReadReviewForCommand
// opens the archive, has FindReviewSubject turn the options into either one download or a logger
// with a time span, and reads the review of that subject. Failures along the way come back as a
// nonzero exit status, so each step runs only after the one before it succeeded. ReviewText then
// lays out the review that was read, using the small formatting helpers above it.
QString Time(int64_t seconds) { return QString::fromStdString(IsoTime(seconds, false)); }

QString LimitText(ExcursionKind kind) {
    switch (kind) {
        case ExcursionKind::kAboveHighTemperature:
            return QStringLiteral("above the high temperature limit");
        case ExcursionKind::kBelowLowTemperature:
            return QStringLiteral("below the low temperature limit");
        case ExcursionKind::kAboveHighHumidity:
            return QStringLiteral("above the high humidity limit");
        case ExcursionKind::kBelowLowHumidity:
            return QStringLiteral("below the low humidity limit");
    }
    // Reached only by a value outside the four kinds; the switch has no default.
    return {};
}

// The kind decides the unit, because the extreme is a bare number: 30.26 above the high
// temperature limit reads "30.3 °C", and either humidity kind gives %RH.
QString ExtremeText(const Excursion &excursion) {
    const bool temperature =
        excursion.kind == ExcursionKind::kAboveHighTemperature || excursion.kind == ExcursionKind::kBelowLowTemperature;
    return QString::number(excursion.extreme, 'f', 1) + (temperature ? QStringLiteral(" °C") : QStringLiteral(" %RH"));
}

// The account name always appears; the signer's own name follows in brackets only when one was
// given.
QString Signer(const Provenance &provenance, const QString &name) {
    return TerminalText(provenance.osUser) + (name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(TerminalText(name)));
}

}  // namespace

void AddReviewOptions(CLI::App &command, ReviewOptions &options) {
    command.add_option("LOGGER", options.logger, kLoggerArgumentHelp);
    AddPeriodOptions(command, options.period);
    // The check refuses zero and below, which leaves 0 free to mean that no download was named.
    command.add_option("--download", options.download, "a download's file instead of a history (its id)")
        ->type_name("ID")
        ->check(CLI::PositiveNumber);
}

// Fills `subject` only on success; on any failure it is left as the caller passed it.
int FindReviewSubject(const Archive &archive, const std::string &command, const ReviewOptions &options,
                      ReviewSubject &subject) {
    if (options.download != 0) {
        // A download fixes its own logger and span, so a LOGGER or period beside it is refused
        // instead of being silently ignored.
        if (!options.logger.empty() || !options.period.from.empty() || !options.period.to.empty())
            return UsageFailure(command, "--download names the file alone: no LOGGER, --from or --to with it");
        const FileSubject file = DownloadSubject(archive, options.download);
        if (!file.problem.isEmpty()) return Fail(kExitFailed, "the archive cannot be read: " + file.problem.toStdString());
        if (!file.subject) return UsageFailure(command, "the archive holds no download " + std::to_string(options.download));
        subject = *file.subject;
        return kExitSuccess;
    }
    if (options.logger.empty()) return UsageFailure(command, "it needs a LOGGER or --download");
    int refused = 0;
    const std::optional<HistoryPeriod> period = PeriodOf(options.period, command, refused);
    // PeriodOf leaves the exit status in `refused` when it gives no period.
    if (!period) return refused;
    ArchivedLogger logger;
    if (const int failed = FindLoggerForCommand(archive, command, options.logger, logger)) return failed;
    // Checked before the samples, so a linked logger is always answered with the id to use
    // instead.
    if (logger.linkedInto) return UsageFailure(command, "logger " + std::to_string(logger.id) +
                                                            " is linked into logger " + std::to_string(*logger.linkedInto) +
                                                            ": its history is reviewed there");
    // Both ends must exist before they are dereferenced below as the defaults of the period.
    if (!logger.first || !logger.last) return Fail(kExitFailed, "logger " + std::to_string(logger.id) + " has no sample");
    subject.loggerId = logger.id;
    // An end the user left out becomes the logger's first or last sample, so giving only --from
    // reviews from there to the last sample.
    subject.from = period->from.value_or(*logger.first);
    subject.to = period->to.value_or(*logger.last);
    return kExitSuccess;
}

// The caller owns the opened archive, which stays in `archive` even when a later step fails. On a
// read failure `review` has already been replaced, so use it only when 0 is returned.
int ReadReviewForCommand(const std::string &command, const ReviewOptions &options, std::unique_ptr<Archive> &archive,
                         Review &review) {
    if (const int failed = OpenArchiveForCommand(archive)) return failed;
    ReviewSubject subject;
    if (const int failed = FindReviewSubject(*archive, command, options, subject)) return failed;
    review = ReadReview(*archive, subject);
    if (!review.problem.isEmpty()) return Fail(kExitFailed, "the review cannot be read: " + review.problem.toStdString());
    return kExitSuccess;
}

QString ReviewText(const Review &review) {
    const ReviewSubject &subject = review.subject;
    QString text = subject.downloadId
                       ? QStringLiteral("review of download %1 (logger %2)\n").arg(*subject.downloadId).arg(subject.loggerId)
                       : QStringLiteral("review of logger %1 from %2 to %3\n")
                             .arg(subject.loggerId)
                             .arg(Time(subject.from), Time(subject.to));
    // This is the span of the samples actually read, which can be narrower than the period asked
    // for in the heading.
    const TimeSpan span = SpanOf(review.samples.segments);
    text += QStringLiteral("samples: %1, %2 to %3\n")
                .arg(review.samples.samples.size())
                .arg(Time(span.firstTime), Time(span.lastTime));
    text += QStringLiteral("excursions: %1\n").arg(review.excursions.size());
    for (std::size_t i = 0; i < review.excursions.size(); ++i) {
        const Excursion &e = review.excursions[i];
        text += QStringLiteral("  %1: %2, %3 to %4, %5 sample%6, extreme %7\n")
                    .arg(i + 1)
                    .arg(LimitText(e.kind), Time(e.firstTime), Time(e.lastTime))
                    .arg(e.sampleCount)
                    .arg(e.sampleCount == 1 ? "" : "s")
                    .arg(ExtremeText(e));
        // Comments run parallel to excursions by index, so the list must be at least as long: the
        // excursion printed as 1 takes comments[0].
        const std::optional<ReviewComment> &comment = review.comments[i];
        if (!comment) {
            text += QStringLiteral("     no comment\n");
            continue;
        }
        // The row goes in first and the texts together in one arg call, which fills their places
        // in a single pass. Chained calls would let a "%5" typed in a reason be replaced by the
        // action.
        text += QStringLiteral("     comment (audit row %1, %2, %3)\n     reason: %4\n     action: %5\n")
                    .arg(comment->row)
                    .arg(TerminalText(comment->provenance.osUser), Time(comment->provenance.time),
                         TerminalText(comment->reason), TerminalText(comment->action));
    }
    text += QStringLiteral("signatures: %1\n").arg(review.signatures.size());
    for (const ReviewSignature &signature : review.signatures) {
        // A signature whose digest no longer equals the review's is still listed, only marked as
        // not matching the review as it is now.
        text += QStringLiteral("  audit row %1: \"%2\" by %3, %4, SHA-256 %5, %6\n")
                    .arg(signature.row)
                    .arg(signature.meaning, Signer(signature.provenance, signature.name), Time(signature.provenance.time),
                         signature.sha256,
                         signature.sha256 == review.sha256 ? QStringLiteral("the review as it is now")
                                                           : QStringLiteral("not the review as it is now"));
        // Revoked signatures stay in the list and in the count above, with the revocation printed
        // beneath.
        if (signature.revoked)
            text += QStringLiteral("     revoked (audit row %1, %2, %3): %4\n")
                        .arg(signature.revoked->row)
                        .arg(TerminalText(signature.revoked->provenance.osUser), Time(signature.revoked->provenance.time),
                             TerminalText(signature.revoked->reason));
    }
    text += QStringLiteral("SHA-256 of the review: %1\n").arg(review.sha256);
    return text;
}
