// SPDX-License-Identifier: MIT
#include "report/ReviewPrint.h"

#include "datafile/IsoTime.h"
#include "report/ReportTexts.h"

namespace {

}  // namespace

// Turns a review's comments and signatures into the strings that are printed or shown.
// PrintedSignatures builds the whole signature block from the smaller helpers here: MeaningText
// and Capitalised make a line's label, SignerText its signer, and ReviewCheckCommand the closing
// command. The functions share no state; wording comes from Text() and times are written in the
// units passed in.
QString SignerText(const ReviewSignature &signature) {
    return signature.name.isEmpty() ? signature.provenance.osUser
                                    : QStringLiteral("%1 (%2)").arg(signature.name, signature.provenance.osUser);
}

QString Capitalised(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

QString ExcursionLimitText(ExcursionKind kind) {
    switch (kind) {
        case ExcursionKind::kAboveHighTemperature:
            return Text(ReportText::kHighTemperature);
        case ExcursionKind::kBelowLowTemperature:
            return Text(ReportText::kLowTemperature);
        case ExcursionKind::kAboveHighHumidity:
            return Text(ReportText::kHighHumidity);
        case ExcursionKind::kBelowLowHumidity:
            return Text(ReportText::kLowHumidity);
    }
    // Reached only by a value outside the listed kinds, which gets an empty text.
    return {};
}

QString MeaningText(const QString &meaning) {
    if (meaning == u"reviewed") return Text(ReportText::kMeaningReviewed);
    if (meaning == u"approved") return Text(ReportText::kMeaningApproved);
    if (meaning == u"responsible") return Text(ReportText::kMeaningResponsible);
    // A meaning not listed above is printed as stored rather than dropped.
    return meaning;
}

QString ReviewSubjectText(const Review &review, const QString &name, const DisplayUnits &units) {
    // A download id marks the review of a file; without one the subject is a logger's period, and
    // from and to are what identify it.
    if (review.subject.downloadId) return Text(ReportText::kReviewOfFile).arg(name).arg(*review.subject.downloadId);
    return Text(ReportText::kReviewOfHistory)
        .arg(name, TimeText(review.subject.from, units), TimeText(review.subject.to, units));
}

QString CommentText(const ReviewComment &comment, const DisplayUnits &units) {
    return Text(ReportText::kCommentLine)
        .arg(comment.provenance.osUser, TimeText(comment.provenance.time, units), comment.reason, comment.action);
}

QString PrintedComment(const Review &review, const Excursion &excursion, const DisplayUnits &units) {
    const ExcursionKey key = KeyOf(excursion);
    // Entries may be empty and are skipped; the first comment whose key equals the excursion's is
    // the one printed.
    for (const std::optional<ReviewComment> &comment : review.comments)
        if (comment && comment->excursion == key) return CommentText(*comment, units);
    return {};
}

std::vector<PrintedLine> PrintedSignatures(const Review &review, const DisplayUnits &units) {
    using Kind = PrintedLine::Kind;
    std::vector<PrintedLine> lines;
    // The block is never empty: an unsigned review gives this line, then the review's hash and the
    // check command.
    if (review.signatures.empty()) lines.push_back({Kind::kText, {}, Text(ReportText::kNotSignedYet)});
    for (const ReviewSignature &signature : review.signatures) {
        lines.push_back({Kind::kLabelled, Capitalised(MeaningText(signature.meaning)),
                         QStringLiteral("%1, %2").arg(SignerText(signature), TimeText(signature.provenance.time, units))});
        lines.push_back({Kind::kHash, Text(ReportText::kSha256), signature.sha256});
        // At most one warning per signature: a revoked one shows who revoked it, when and why, and
        // its hash is then not compared. Otherwise a hash that differs from the review's means the
        // signature was made over other content.
        if (signature.revoked)
            lines.push_back({Kind::kWarning, {},
                             Text(ReportText::kRevokedLine)
                                 .arg(signature.revoked->provenance.osUser,
                                      TimeText(signature.revoked->provenance.time, units), signature.revoked->reason)});
        else if (signature.sha256 != review.sha256)
            lines.push_back({Kind::kWarning, {}, Text(ReportText::kSignatureNotOfThisReview)});
    }
    lines.push_back({Kind::kHash, Text(ReportText::kReviewSha256), review.sha256});
    lines.push_back({Kind::kHash, Text(ReportText::kToCheck), ReviewCheckCommand(review.subject)});
    return lines;
}

QString ReviewCheckCommand(const ReviewSubject &subject) {
    // Names the subject as command arguments: download 12 gives "--download 12", a history its
    // logger's number and both ends of its period. The number fills %1 first, then one arg() call
    // fills the two times.
    const QString what =
        subject.downloadId
            ? QStringLiteral("--download %1").arg(*subject.downloadId)
            : QStringLiteral("%1 --from %2 --to %3")
                  .arg(subject.loggerId)
                  .arg(QString::fromStdString(IsoTime(subject.from, true)), QString::fromStdString(IsoTime(subject.to, true)));
    return QStringLiteral("qm471-cli archive review %1 --content | sha256sum").arg(what);
}
