// SPDX-License-Identifier: MIT
// A review kept in the audit trail: a comment on each excursion of a history or an archived file
// (why it happened, what was done), and signatures of the whole review (who, when, what the
// signature means, and the SHA-256 of ReviewContent). Rows are never edited: a later comment on the
// same excursion supersedes the one before, and a signature is revoked by a later row with a reason.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "archive/Archive.h"
#include "archive/AuditTrail.h"
#include "archive/Provenance.h"
#include "archive/ReviewContent.h"
#include "datafile/Excursions.h"

// What a signature may mean: "reviewed", "approved", "responsible".
const QStringList &SignatureMeanings();

struct Revocation {
    int64_t row = 0;
    Provenance provenance;
    QString reason;
};

struct ReviewSignature {
    int64_t row = 0;
    Provenance provenance;  // the signer's login, computer and time
    QString name;           // the signer's full name as the system gave it; may be empty
    QString meaning;
    ReviewSubject subject;
    int64_t samples = 0;
    std::vector<int64_t> comments;  // the rows of the comments it signed
    QString sha256;                 // of ReviewContent as signed
    std::optional<Revocation> revoked;
};

// Every comment and signature on one logger's history and files, in row order: comments
// superseded since included, signatures with their revocation. For listing them elsewhere.
struct LoggerReviews {
    QString problem;  // empty when read
    std::vector<ReviewComment> comments;
    std::vector<ReviewSignature> signatures;
};
LoggerReviews ReviewsOfLogger(const Archive &archive, int64_t loggerId);

// One review as the archive holds it now.
struct Review {
    QString problem;  // empty when read
    ReviewSubject subject;
    DataFileContent samples;
    std::vector<Excursion> excursions;                    // as FindExcursions gives them, the report's order
    std::vector<std::optional<ReviewComment>> comments;   // each excursion's comment in force, if any
    std::vector<ReviewSignature> signatures;              // of this very subject, by row, revoked ones too
    QByteArray content;                                   // ReviewContent with the comments in force
    QString sha256;                                       // of `content`: what a signature now would sign
};
Review ReadReview(const Archive &archive, const ReviewSubject &subject);

// The review subject of an archived data file, found by its SHA-256; none when the archive does not
// hold it. `problem` when the archive could not be read.
struct FileSubject {
    QString problem;
    std::optional<ReviewSubject> subject;
};
FileSubject ArchivedFileSubject(const Archive &archive, const QString &sha256);
// The same for a download named by its id.
FileSubject DownloadSubject(const Archive &archive, int64_t downloadId);

struct ReviewOutcome {
    QString problem;  // empty when the row was added
    AuditEntry row;
};

// A comment on the excursion of the subject that `excursion` names; a later one supersedes it.
ReviewOutcome CommentExcursion(const Archive &archive, const ReviewSubject &subject, const ExcursionKey &excursion,
                               const QString &reason, const QString &action, const Provenance &provenance);

// Signs the review only if its content still has `shownSha256`, the hash the signer was shown:
// what changed in between is never signed unseen. `name` is the signer's full name.
ReviewOutcome SignReview(const Archive &archive, const ReviewSubject &subject, const QString &meaning,
                         const QString &shownSha256, const QString &name, const Provenance &provenance);

// Revokes the signature at audit row `signatureRow`; only its signer's login may.
ReviewOutcome RevokeSignature(const Archive &archive, int64_t signatureRow, const QString &reason,
                              const Provenance &provenance);

// Each signature not revoked whose review no longer has the content it signed (samples changed,
// added or gone; a signed comment changed), named with its row, meaning and signer. Inside the
// caller's transaction; `trail` is the whole audit trail. Throws ArchiveFailure.
QStringList UnmatchedSignatures(const Archive &archive, const std::vector<AuditEntry> &trail);

// "audit row 7 (signature "reviewed" by ann, Ann Example, 2026-12-31T10:00:00+01:00)"
QString SignatureName(const ReviewSignature &signature);
