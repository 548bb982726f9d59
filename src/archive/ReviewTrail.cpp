// SPDX-License-Identifier: MIT
#include "archive/ReviewTrail.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <map>

#include "archive/ArchiveDownloads.h"
#include "archive/ArchiveHistory.h"
#include "archive/ReadSnapshot.h"
#include "archive/Sha256.h"
#include "archive/SqlStatements.h"
#include "archive/WriteTransaction.h"
#include "datafile/IsoTime.h"

namespace {

// Keeps reviews as rows of the audit trail and rebuilds them from it: ReviewsIn folds the rows
// into comments and signatures, and ReviewHeld joins these with the samples, finds the excursions
// and hashes the content. Commenting, signing and revoking each read the trail, check the request,
// append one row and commit, all within one WriteTransaction. Most public functions turn an
// ArchiveFailure into a problem text, while UnmatchedSignatures can let one through to its caller.
// The three action words here are what ReviewsIn recognises rows by, so changing one would hide
// the rows already stored under it.
const QString kComment = QStringLiteral("comment");
const QString kSignature = QStringLiteral("signature");
const QString kRevocation = QStringLiteral("revocation");

QString Iso(int64_t time) { return QString::fromStdString(IsoTime(time, true)); }

// Reads back what Iso writes. Text that is no date gives nothing, and the caller decides what
// follows: CommentOf drops the row, SignatureOf falls back to 0.
std::optional<int64_t> ParseIso(const QString &text) {
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid()) return std::nullopt;
    return time.toSecsSinceEpoch();
}

// Details that are not a JSON object give an empty one, so later lookups yield empty texts and
// zeros instead of an error.
QJsonObject Details(const AuditEntry &entry) { return QJsonDocument::fromJson(entry.details.toUtf8()).object(); }

// A comment whose start cannot be read counts as no comment, because it could not be matched to an
// excursion without that time.
std::optional<ReviewComment> CommentOf(const AuditEntry &entry) {
    if (entry.action != kComment) return std::nullopt;
    const QJsonObject details = Details(entry);
    const std::optional<int64_t> start = ParseIso(details["start"].toString());
    if (!start) return std::nullopt;
    return ReviewComment{entry.seq, entry.provenance, {details["excursion"].toString(), *start},
                         details["reason"].toString(), details["action"].toString()};
}

// Does not check the action itself; ReviewsIn calls it for signature rows only.
ReviewSignature SignatureOf(const AuditEntry &entry) {
    const QJsonObject details = Details(entry);
    ReviewSignature signature;
    signature.row = entry.seq;
    signature.provenance = entry.provenance;
    signature.name = details["name"].toString();
    signature.meaning = details["meaning"].toString();
    signature.subject.loggerId = entry.loggerId.value_or(0);
    signature.subject.downloadId = entry.downloadId;
    // A file's signature has no period, so both ends stay 0, just as FileSubjectWhere leaves them.
    // The two subjects would not compare equal otherwise, and the signature would be missing from
    // its file's review.
    if (!entry.downloadId) {
        signature.subject.from = ParseIso(details["from"].toString()).value_or(0);
        signature.subject.to = ParseIso(details["to"].toString()).value_or(0);
    }
    signature.samples = details["samples"].toInteger();
    for (const QJsonValue row : details["comments"].toArray()) signature.comments.push_back(row.toInteger());
    signature.sha256 = details["sha256"].toString();
    return signature;
}

// Goes through the trail once, in the order given, so a revocation is applied only if its
// signature came earlier. Without a loggerId it takes the rows of all loggers; with one, rows that
// name no logger are left out.
LoggerReviews ReviewsIn(const std::vector<AuditEntry> &trail, std::optional<int64_t> loggerId) {
    LoggerReviews reviews;
    std::map<int64_t, std::size_t> signatureAt;  // row -> index
    for (const AuditEntry &entry : trail) {
        if (loggerId && entry.loggerId != loggerId) continue;
        if (const std::optional<ReviewComment> comment = CommentOf(entry)) {
            reviews.comments.push_back(*comment);
        } else if (entry.action == kSignature) {
            // An index stays right while the vector grows; a pointer to the signature could be
            // left dangling by the next push_back.
            signatureAt[entry.seq] = reviews.signatures.size();
            reviews.signatures.push_back(SignatureOf(entry));
        } else if (entry.action == kRevocation) {
            const QJsonObject details = Details(entry);
            const auto found = signatureAt.find(details["signature"].toInteger());
            // The first revocation stands. A later one for the same signature, or one naming a row
            // that is no signature seen so far, changes nothing.
            if (found != signatureAt.end() && !reviews.signatures[found->second].revoked)
                reviews.signatures[found->second].revoked = Revocation{entry.seq, entry.provenance, details["reason"].toString()};
        }
    }
    return reviews;
}

// The subject's samples as the archive holds them, in the caller's transaction.
DataFileContent SamplesOf(const Archive &archive, const ReviewSubject &subject) {
    if (!subject.downloadId) return ReadHistoryHeld(archive, subject.loggerId, {subject.from, subject.to});
    const DownloadFile file = ArchivedFile(archive, *subject.downloadId);
    // Thrown so that an unreadable file fails the same way as an unreadable history, and callers
    // handle one kind of error.
    if (!file.problem.isEmpty()) throw ArchiveFailure{file.problem};
    return ReadDataFile(std::span(reinterpret_cast<const uint8_t *>(file.bytes.constData()),
                                  static_cast<std::size_t>(file.bytes.size())));
}

// The review in the caller's transaction; throws ArchiveFailure.
Review ReviewHeld(const Archive &archive, const ReviewSubject &subject, const std::vector<AuditEntry> &trail) {
    Review review;
    review.subject = subject;
    review.samples = SamplesOf(archive, subject);
    // Stops before anything is hashed, so a review without samples can be neither commented on nor
    // signed.
    if (!review.samples.Usable())
        throw ArchiveFailure{subject.downloadId ? QStringLiteral("download %1 holds no sample").arg(*subject.downloadId)
                                                : QStringLiteral("logger %1 has no sample in this period").arg(subject.loggerId)};
    review.excursions = FindExcursions(review.samples);
    const LoggerReviews all = ReviewsIn(trail, subject.loggerId);
    std::vector<ReviewComment> inForce;
    // Matching looks at the logger, the limit and the start, not at the subject a comment was made
    // on. A comment made while reviewing a file therefore also counts in the logger's history when
    // the same excursion appears there.
    for (const Excursion &excursion : review.excursions) {
        const ExcursionKey key = KeyOf(excursion);
        std::optional<ReviewComment> latest;
        // The comments are in trail order, so the last match wins: with rows 5 and 9 on one
        // excursion, row 9 is in force and row 5 is superseded.
        for (const ReviewComment &comment : all.comments)
            if (comment.excursion == key) latest = comment;
        // Pushed even when there is none, so that comments[i] always belongs to excursions[i].
        review.comments.push_back(latest);
        if (latest) inForce.push_back(*latest);
    }
    // Excursion order need not be row order: comments found as rows 9 and 4 must be written as 4
    // and 9. SignReview stores the rows sorted the same way, and UnmatchedSignatures depends on
    // that to rebuild the same bytes.
    std::sort(inForce.begin(), inForce.end(), [](const auto &a, const auto &b) { return a.row < b.row; });
    // Subjects are equal only if logger, download and both ends of the period agree, so a
    // signature of a whole month does not show on a review of one week in it.
    for (const ReviewSignature &signature : all.signatures)
        if (signature.subject == subject) review.signatures.push_back(signature);
    review.content = ReviewContent(subject, review.samples, inForce);
    review.sha256 = Sha256Hex(review.content);
    return review;
}

// Adds the row without committing; the caller must still commit its transaction.
ReviewOutcome Append(const Archive &archive, AuditEntry entry) {
    ReviewOutcome outcome;
    outcome.row = AppendAudit(archive.Database(), std::move(entry));
    return outcome;
}

QString Trimmed(const QString &text) { return text.trimmed(); }

// The first download that `condition` (one of this file's own, on one bound value) finds, as a file
// to review in the history that holds it.
FileSubject FileSubjectWhere(const Archive &archive, const QString &condition, const QVariant &value) {
    try {
        // A merged logger's downloads belong to the history it was merged into: a download of
        // logger 3, merged into 8, gives loggerId 8. If several downloads match, the lowest id is
        // taken.
        QSqlQuery found = RunSql(archive.Database(),
                                 QStringLiteral("SELECT d.id, COALESCE(l.merged_into, l.id) FROM downloads d "
                                                "JOIN loggers l ON l.id = d.logger_id WHERE %1 ORDER BY d.id")
                                     .arg(condition),
                                 {value});
        // No match is not a failure: both the problem and the subject stay empty, and the caller
        // tells the cases apart by the problem.
        if (!found.next()) return {};
        ReviewSubject subject;
        subject.downloadId = found.value(0).toLongLong();
        subject.loggerId = found.value(1).toLongLong();
        return {{}, subject};
    } catch (const ArchiveFailure &failure) {
        return {failure.reason, std::nullopt};
    }
}

}  // namespace

const QStringList &SignatureMeanings() {
    static const QStringList meanings{QStringLiteral("reviewed"), QStringLiteral("approved"),
                                      QStringLiteral("responsible")};
    return meanings;
}

// Reads the trail alone and not the samples, so a comment is listed even if its excursion is no
// longer found.
LoggerReviews ReviewsOfLogger(const Archive &archive, int64_t loggerId) {
    try {
        return ReviewsIn(ReadAuditTrail(archive.Database()), loggerId);
    } catch (const ArchiveFailure &failure) {
        return {failure.reason, {}, {}};
    }
}

Review ReadReview(const Archive &archive, const ReviewSubject &subject) {
    try {
        // One view: the samples, the comments and the signatures as they were at one moment.
        const ReadSnapshot snapshot(archive);
        return ReviewHeld(archive, subject, ReadAuditTrail(archive.Database()));
    } catch (const ArchiveFailure &failure) {
        // Only the problem and the subject are filled in here, so a caller must look at the
        // problem before using the rest.
        Review review;
        review.problem = failure.reason;
        review.subject = subject;
        return review;
    }
}

// The hash may be given in either letter case; it is lowered to be compared with the stored text.
FileSubject ArchivedFileSubject(const Archive &archive, const QString &sha256) {
    return FileSubjectWhere(archive, QStringLiteral("d.sha256 = ?"), sha256.toLower());
}

FileSubject DownloadSubject(const Archive &archive, int64_t downloadId) {
    return FileSubjectWhere(archive, QStringLiteral("d.id = ?"), static_cast<qlonglong>(downloadId));
}

ReviewOutcome CommentExcursion(const Archive &archive, const ReviewSubject &subject, const ExcursionKey &excursion,
                               const QString &reason, const QString &action, const Provenance &provenance) {
    // Text of blanks alone counts as missing, and the row below stores the trimmed text. This is
    // checked before a transaction is opened.
    if (Trimmed(reason).isEmpty() || Trimmed(action).isEmpty())
        return {QStringLiteral("a comment gives both a reason and an action"), {}};
    try {
        WriteTransaction transaction(archive);
        const Review review = ReviewHeld(archive, subject, ReadAuditTrail(archive.Database()));
        // Both the limit's name and the first sample's time must match exactly; a start one second
        // off is refused. The excursions are found afresh in this transaction, so one that was
        // shown earlier but has since changed is refused too.
        if (std::none_of(review.excursions.begin(), review.excursions.end(),
                         [&](const Excursion &e) { return KeyOf(e) == excursion; }))
            return {QStringLiteral("no excursion of this review crosses the %1 limit from %2")
                        .arg(excursion.limit, Iso(excursion.start)),
                    {}};
        AuditEntry entry;
        entry.provenance = provenance;
        entry.action = kComment;
        entry.loggerId = subject.loggerId;
        entry.downloadId = subject.downloadId;
        entry.details = DetailsText({{"excursion", excursion.limit},
                                     {"start", Iso(excursion.start)},
                                     {"reason", Trimmed(reason)},
                                     {"action", Trimmed(action)}});
        // The returns above come before this call, so a refused comment adds no row.
        ReviewOutcome outcome = Append(archive, entry);
        transaction.Commit();
        return outcome;
    } catch (const ArchiveFailure &failure) {
        return {failure.reason, {}};
    }
}

ReviewOutcome SignReview(const Archive &archive, const ReviewSubject &subject, const QString &meaning,
                         const QString &shownSha256, const QString &name, const Provenance &provenance) {
    // The meaning must be one of the listed words, letter for letter; "Reviewed" is refused.
    if (!SignatureMeanings().contains(meaning))
        return {QStringLiteral("a signature means %1, not \"%2\"").arg(SignatureMeanings().join(QStringLiteral(", ")), meaning),
                {}};
    try {
        WriteTransaction transaction(archive);
        const Review review = ReviewHeld(archive, subject, ReadAuditTrail(archive.Database()));
        // The hash covers the samples, the limits and the comments in force, so even a comment
        // added since the review was shown stops the signature.
        if (review.sha256 != shownSha256.toLower())
            return {QStringLiteral("the review is no longer what was shown (its SHA-256 is now %1); look at it again")
                        .arg(review.sha256),
                    {}};
        QJsonArray comments;
        std::vector<int64_t> rows;
        for (const std::optional<ReviewComment> &comment : review.comments)
            if (comment) rows.push_back(comment->row);
        // The review lists comments by excursion, but the signed text has them by row. The stored
        // list must follow the signed text, because UnmatchedSignatures replays it in the stored
        // order.
        std::sort(rows.begin(), rows.end());
        for (const int64_t row : rows) comments.append(static_cast<qint64>(row));
        QJsonObject details{{"meaning", meaning},
                            {"name", name},
                            {"samples", static_cast<qint64>(review.samples.samples.size())},
                            {"comments", comments},
                            {"sha256", review.sha256}};
        // A file's review is named by its download id alone; SignatureOf reads the two ends back
        // only when the row has no download.
        if (!subject.downloadId) {
            details["from"] = Iso(subject.from);
            details["to"] = Iso(subject.to);
        }
        AuditEntry entry;
        entry.provenance = provenance;
        entry.action = kSignature;
        entry.loggerId = subject.loggerId;
        entry.downloadId = subject.downloadId;
        entry.details = DetailsText(details);
        ReviewOutcome outcome = Append(archive, entry);
        transaction.Commit();
        return outcome;
    } catch (const ArchiveFailure &failure) {
        return {failure.reason, {}};
    }
}

ReviewOutcome RevokeSignature(const Archive &archive, int64_t signatureRow, const QString &reason,
                              const Provenance &provenance) {
    if (Trimmed(reason).isEmpty()) return {QStringLiteral("a revocation gives its reason"), {}};
    try {
        WriteTransaction transaction(archive);
        const std::vector<AuditEntry> trail = ReadAuditTrail(archive.Database());
        // The caller gives only a row number, so the signatures of all loggers are searched.
        const LoggerReviews reviews = ReviewsIn(trail, std::nullopt);
        const auto found = std::find_if(reviews.signatures.begin(), reviews.signatures.end(),
                                        [&](const ReviewSignature &s) { return s.row == signatureRow; });
        if (found == reviews.signatures.end())
            return {QStringLiteral("audit row %1 is no signature").arg(signatureRow), {}};
        // ReviewsIn would ignore a second revocation, so it is refused here instead of being
        // stored without effect.
        if (found->revoked)
            return {QStringLiteral("the signature at audit row %1 was revoked already, at row %2")
                        .arg(signatureRow)
                        .arg(found->revoked->row),
                    {}};
        // Only the login is compared, not the host, so the signer may revoke from another
        // computer.
        if (found->provenance.osUser != provenance.osUser)
            return {QStringLiteral("the signature at audit row %1 is %2's; only its signer may revoke it")
                        .arg(signatureRow)
                        .arg(found->provenance.osUser),
                    {}};
        AuditEntry entry;
        entry.provenance = provenance;
        entry.action = kRevocation;
        // Taken from the signature so that ReviewsIn, when limited to one logger, meets the
        // revocation as well; without it that logger's list would show the signature as still in
        // force.
        entry.loggerId = found->subject.loggerId;
        entry.downloadId = found->subject.downloadId;
        entry.details = DetailsText({{"signature", static_cast<qint64>(signatureRow)}, {"reason", Trimmed(reason)}});
        ReviewOutcome outcome = Append(archive, entry);
        transaction.Commit();
        return outcome;
    } catch (const ArchiveFailure &failure) {
        return {failure.reason, {}};
    }
}

QString SignatureName(const ReviewSignature &signature) {
    QString signer = signature.provenance.osUser;
    if (!signature.name.isEmpty()) signer += QStringLiteral(", ") + signature.name;
    // The three texts go in through a single arg call, so a "%3" inside a signer's name stays as
    // it is and is not replaced in its turn.
    return QStringLiteral("audit row %1 (signature \"%2\" by %3, %4)")
        .arg(signature.row)
        .arg(signature.meaning, signer, QString::fromStdString(IsoTime(signature.provenance.time, false)));
}

// Rebuilds the content from the very comment rows each signature lists, not from those in force
// now. A later comment that supersedes a signed one therefore does not make the signature
// unmatched.
QStringList UnmatchedSignatures(const Archive &archive, const std::vector<AuditEntry> &trail) {
    std::map<int64_t, const AuditEntry *> rows;
    // Points into the caller's trail, which must stay unchanged while the map is in use.
    for (const AuditEntry &entry : trail) rows[entry.seq] = &entry;
    QStringList unmatched;
    for (const ReviewSignature &signature : ReviewsIn(trail, std::nullopt).signatures) {
        if (signature.revoked) continue;
        std::vector<ReviewComment> comments;
        QString why;
        for (const int64_t row : signature.comments) {
            const auto found = rows.find(row);
            const std::optional<ReviewComment> comment =
                found == rows.end() ? std::nullopt : CommentOf(*found->second);
            // A row that is missing, is no readable comment or belongs to another logger counts as
            // gone. If several are, the message names the last: with rows 4 and 9 gone, it names
            // 9.
            if (!comment || found->second->loggerId != signature.subject.loggerId)
                why = QStringLiteral("the comment it signed at audit row %1 is gone").arg(row);
            else
                comments.push_back(*comment);
        }
        if (why.isEmpty()) {
            // A history or a file that can no longer be read is no longer what was signed.
            DataFileContent samples;
            try {
                samples = SamplesOf(archive, signature.subject);
            } catch (const ArchiveFailure &failure) {
                // The failure becomes this signature's reason in the list instead of leaving the
                // function.
                why = QStringLiteral("what it signed cannot be read: ") + failure.reason;
            }
            const QString now = Sha256Hex(ReviewContent(signature.subject, samples, comments));
            // The hash alone decides. The two counts only help to explain it: if they are equal, a
            // value, a time, a limit or a comment differs rather than the number of samples. A
            // reading failure found above keeps its own message.
            if (why.isEmpty() && now != signature.sha256)
                why = QStringLiteral("what it signed no longer matches: %1 samples now, %2 signed; SHA-256 now %3")
                          .arg(samples.samples.size())
                          .arg(signature.samples)
                          .arg(now);
        }
        if (!why.isEmpty()) unmatched << SignatureName(signature) + QStringLiteral(": ") + why;
    }
    return unmatched;
}
