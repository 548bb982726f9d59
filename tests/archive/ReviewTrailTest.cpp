// SPDX-License-Identifier: MIT
// Comments and signatures of a review, kept in the audit trail: a comment superseded, two people
// signing the same review, a signature revoked, and each signature whose review changes behind the
// program's back named by verify, even where the chain and every other check still hold.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "ArchiveFixture.h"
#include "archive/ArchiveVerify.h"
#include "archive/ReviewTrail.h"
#include "archive/Sha256.h"
#include "datafile/IsoTime.h"
#include "support/CaseName.h"

namespace {

// Runs reviews against an archive holding one download of ten samples, through commenting,
// signing, revoking and verifying. A review is read first, and its SHA-256 is handed back when
// signing, which ties the signature to what the signer saw. Comments, signatures and revocations
// each take the next row of the audit trail, so the tests refer to them by fixed row numbers that
// depend on the order of the calls. The tampering tests then edit the database directly and expect
// VerifyArchive to name the signature whose review changed.
constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00:00 UTC

// Ten minutes of a cold room (21..25 °C): above its high limit at 08:02 and 08:03, below its low at 08:06.
std::vector<uint8_t> ColdRoom() {
    FixtureSegment segment{kStart, 60, {}};
    // One sample a minute, so the position in the list is the minute: 27 and 28 form one excursion
    // starting at kStart + 120, and 19 a second at kStart + 360.
    for (const float t : {23.0f, 23.0f, 27.0f, 28.0f, 23.0f, 23.0f, 19.0f, 23.0f, 23.0f, 23.0f})
        segment.samples.push_back({t, 50.0f, 0});
    return FixtureFile({segment});
}

// The end of a period is included: the tenth sample lies at 9 * 60 = 540 seconds, and the review
// counts 10 samples.
const ReviewSubject kMonth{1, std::nullopt, kStart, kStart + 540};

// A different user from TestProvenance, which the tests of who may revoke a signature rely on.
Provenance Quality() { return {TestProvenance().time + 600, QStringLiteral("qa"), QStringLiteral("office")}; }

class ReviewTrailTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        archive = Open();
        ASSERT_TRUE(archive);
        // This download becomes audit row 1, so the first comment or signature a test adds is row
        // 2.
        ASSERT_TRUE(Store(*archive, ColdRoom()).problem.isEmpty());
    }

    // Comments on both excursions, the first one's superseded; then "reviewed" by the pharmacist
    // and "approved" by quality, on what each was shown.
    void CommentAndSign() {
        const Review review = ReadReview(*archive, kMonth);
        ASSERT_TRUE(review.problem.isEmpty()) << review.problem.toStdString();
        ASSERT_EQ(review.excursions.size(), 2u);
        // The first number is the excursion's index. Index 0 comes twice, so row 3 takes the place
        // of row 2, while row 4 belongs to the other excursion.
        for (const auto &[index, reason, action] :
             {std::tuple{0, "door left open", "closed it"}, {0, "a defrost cycle", "none needed"},
              {1, "probe moved", "put back"}}) {
            const ReviewOutcome added = CommentExcursion(*archive, kMonth, KeyOf(review.excursions[index]),
                                                         QString::fromUtf8(reason), QString::fromUtf8(action), TestProvenance());
            ASSERT_TRUE(added.problem.isEmpty()) << added.problem.toStdString();
        }
        // Read only after the last comment, because each comment changes the hash and SignReview
        // refuses an outdated one. Signatures are not part of the hashed text, so the same value
        // still holds for the second signer.
        const QString shown = ReadReview(*archive, kMonth).sha256;
        ASSERT_TRUE(SignReview(*archive, kMonth, "reviewed", shown, "Pat Pharmacist", TestProvenance()).problem.isEmpty());
        ASSERT_TRUE(SignReview(*archive, kMonth, "approved", shown, "Quinn Quality", Quality()).problem.isEmpty());
    }

    QStringList Meanings(const Review &review) {
        QStringList meanings;
        // Keeps the order of the signatures and marks revoked ones, so one list comparison checks
        // order, meaning and state.
        for (const ReviewSignature &signature : review.signatures)
            meanings << signature.meaning + (signature.revoked ? QStringLiteral(" (revoked)") : QString());
        return meanings;
    }

    std::unique_ptr<Archive> archive;
};

TEST_F(ReviewTrailTest, ACommentSupersededAndTwoSignaturesOfWhatWasShown) {
    const QString before = ReadReview(*archive, kMonth).sha256;
    CommentAndSign();
    const Review review = ReadReview(*archive, kMonth);
    // Rows: 1 the download, 2..4 the comments, 5 and 6 the signatures.
    ASSERT_TRUE(review.comments[0] && review.comments[1]);
    // Comments stand at the index of their excursion, and the later of two on the same excursion
    // is the one shown.
    EXPECT_EQ(review.comments[0]->reason, "a defrost cycle");
    EXPECT_EQ(review.comments[0]->row, 3);
    EXPECT_EQ(review.comments[1]->action, "put back");
    EXPECT_EQ(ReviewsOfLogger(*archive, 1).comments.size(), 3u) << "the superseded comment stays in the trail";
    EXPECT_NE(review.sha256, before) << "the comments are part of what is signed";
    EXPECT_EQ(review.sha256, Sha256Hex(review.content));
    EXPECT_EQ(Meanings(review), QStringList({"reviewed", "approved"}));
    const ReviewSignature &approved = review.signatures[1];
    EXPECT_EQ(approved.provenance.osUser, "qa");
    EXPECT_EQ(approved.name, "Quinn Quality");
    EXPECT_EQ(approved.sha256, review.sha256);
    EXPECT_EQ(approved.samples, 10);
    // Only the comments in force are recorded as signed: row 2 was superseded by row 3 and is
    // absent.
    EXPECT_EQ(approved.comments, (std::vector<int64_t>{3, 4}));
    EXPECT_EQ(approved.subject, kMonth);
    // Another period is another review, with no signature.
    EXPECT_TRUE(ReadReview(*archive, {1, std::nullopt, kStart, kStart + 480}).signatures.empty());

    // Nothing was edited, so verify must find neither a broken check nor an unmatched signature;
    // the tampering tests depend on this baseline.
    const VerifyReport verified = VerifyArchive(*archive, TestProvenance());
    EXPECT_EQ(verified.mismatch, "");
    EXPECT_EQ(verified.signatures, QStringList());
}

// Every refusal must leave the trail as it was. The attempts run in the order listed while the
// array is being filled, and the messages are compared afterwards.
TEST_F(ReviewTrailTest, WhatCannotBeCommentedOrSignedIsRefusedAndNothingIsAdded) {
    const Review review = ReadReview(*archive, kMonth);
    const ExcursionKey first = KeyOf(review.excursions[0]);
    struct Refusal {
        const char *name;
        ReviewOutcome outcome;
        QString problem;
    };
    // A reason of one space counts as none. The excursion starts at 08:02, so a key for 08:01
    // finds nothing even though the limit is right. The period without samples is refused for that
    // reason, although the hash passed with it belongs to another review.
    const Refusal refusals[] = {
        {"no reason", CommentExcursion(*archive, kMonth, first, " ", "closed it", TestProvenance()),
         "a comment gives both a reason and an action"},
        {"no such excursion",
         CommentExcursion(*archive, kMonth, {first.limit, kStart + 60}, "door", "closed", TestProvenance()),
         "no excursion of this review crosses the high-temperature limit from 2026-12-14T08:01:00Z"},
        {"a meaning of its own", SignReview(*archive, kMonth, "seen", review.sha256, "", TestProvenance()),
         "a signature means reviewed, approved, responsible, not \"seen\""},
        {"not what was shown", SignReview(*archive, kMonth, "reviewed", QString(64, u'0'), "", TestProvenance()),
         "the review is no longer what was shown (its SHA-256 is now " + review.sha256 + "); look at it again"},
        {"a period without samples",
         SignReview(*archive, {1, std::nullopt, kStart + 3600, kStart + 7200}, "reviewed", review.sha256, "",
                    TestProvenance()),
         "logger 1 has no sample in this period"},
    };
    for (const Refusal &refusal : refusals) EXPECT_EQ(refusal.outcome.problem, refusal.problem) << refusal.name;
    // The one row is the download from SetUp, so none of the five attempts was written.
    EXPECT_EQ(CountOf(*archive, "SELECT COUNT(*) FROM audit"), 1);
}

TEST_F(ReviewTrailTest, ARevokedSignatureIsKeptMarkedAndOnlyItsSignerRevokesIt) {
    CommentAndSign();
    // Row 6 is the approval by "qa". Being a user of the archive is not enough: the pharmacist,
    // who signed row 5, is turned away.
    EXPECT_EQ(RevokeSignature(*archive, 6, "signed in error", TestProvenance()).problem,
              "the signature at audit row 6 is qa's; only its signer may revoke it");
    EXPECT_EQ(RevokeSignature(*archive, 6, "", Quality()).problem, "a revocation gives its reason");
    EXPECT_EQ(RevokeSignature(*archive, 2, "wrong", Quality()).problem, "audit row 2 is no signature");
    // The three refused attempts above took no row, which is why this revocation is row 7 in the
    // message below.
    const ReviewOutcome revoked = RevokeSignature(*archive, 6, "signed the wrong month", Quality());
    ASSERT_TRUE(revoked.problem.isEmpty()) << revoked.problem.toStdString();
    EXPECT_EQ(RevokeSignature(*archive, 6, "again", Quality()).problem,
              "the signature at audit row 6 was revoked already, at row 7");
    const Review review = ReadReview(*archive, kMonth);
    // The revoked signature keeps its place in the list, with the reason and the person attached
    // to it.
    EXPECT_EQ(Meanings(review), QStringList({"reviewed", "approved (revoked)"}));
    EXPECT_EQ(review.signatures[1].revoked->reason, "signed the wrong month");
    EXPECT_EQ(review.signatures[1].revoked->provenance.osUser, "qa");
}

// Edits made behind the program's back, each followed by verify: every signature not revoked whose
// review changed is named, whatever else verify finds.
struct Tamper {
    const char *name;
    // Gets the archive's own connection, so the edit bypasses the functions that would add an
    // audit row.
    std::function<void(QSqlDatabase)> edit;
    bool otherMismatch;  // caught by another check too
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the one ReviewTrailTest already has.
class SignaturesNamedAfter : public ReviewTrailTest, public testing::WithParamInterface<Tamper> {};

TEST_P(SignaturesNamedAfter, AnEdit) {
    CommentAndSign();
    // With row 6 revoked, row 5 is the only signature left to check, although both signed the same
    // text.
    ASSERT_TRUE(RevokeSignature(*archive, 6, "signed the wrong month", Quality()).problem.isEmpty());
    GetParam().edit(archive->Database());
    // Taken after the edit, since the expected message quotes the hash of the review as it now
    // stands.
    const QString now = ReadReview(*archive, kMonth).sha256;
    const VerifyReport verified = VerifyArchive(*archive, TestProvenance());
    EXPECT_EQ(verified.problem, "");
    EXPECT_EQ(!verified.mismatch.isEmpty(), GetParam().otherMismatch) << verified.mismatch.toStdString();
    ASSERT_EQ(verified.signatures.size(), 1) << "the revoked one is not checked";
    // Neither edit adds or removes a sample, so both counts stay at 10 and only the hash tells the
    // difference.
    EXPECT_EQ(verified.signatures[0].toStdString(),
              ("audit row 5 (signature \"reviewed\" by pharmacist, Pat Pharmacist, " +
               QString::fromStdString(IsoTime(TestProvenance().time, false)) +
               "): what it signed no longer matches: 10 samples now, 10 signed; SHA-256 now " + now)
                  .toStdString());
    // The check's own row says so.
    EXPECT_TRUE(ReadAuditTrail(archive->Database()).back().details.contains("unmatched_signatures"));
}

const Tamper kTampers[] = {
    // Only the signature can tell: the trail's hashes are recomputed after the edit.
    {"a signed comment's reason, the chain recomputed",
     [](QSqlDatabase db) {
         // Row 3 is the comment in force on the first excursion, so its reason is part of the
         // signed text.
         Execute(db, "UPDATE audit SET details = replace(details, 'a defrost cycle', 'a power cut') WHERE seq = 3");
         Rechain(db);
     },
     false},
    // The packed history the review reads (a head of 16 bytes, one run of 16, then rows of 16:
    // time, temperature, humidity, flags): sample 3's humidity.
    {"a sample of the period",
     [](QSqlDatabase db) {
         QSqlQuery query(db);
         ASSERT_TRUE(query.exec("SELECT sample_rows FROM history_blocks") && query.next());
         QByteArray rows = query.value(0).toByteArray();
         // The size must be 16 + 16 + 160 = 192 bytes. Should the packing change, the test stops
         // here and does not flip a byte of some other field.
         ASSERT_EQ(rows.size(), 16 + 16 + 10 * 16);
         // Byte 16 + 16 + 3 * 16 + 8 = 88 is the first of sample 3's humidity, after 4 bytes each
         // of time and temperature. One flipped bit is enough to change the hash.
         rows[16 + 16 + 3 * 16 + 8] = static_cast<char>(rows[16 + 16 + 3 * 16 + 8] ^ 0x01);
         Execute(db, "UPDATE history_blocks SET sample_rows = ?", {rows});
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Edits, SignaturesNamedAfter, testing::ValuesIn(kTampers),
                         [](const auto &info) { return CaseName(info.param.name); });

// A data file that is archived is reviewed as its download: its comments are the logger's, seen
// from its history too.
TEST_F(ReviewTrailTest, AnArchivedFileIsReviewedAsItsDownload) {
    // Gives the same bytes SetUp stored, so their SHA-256 finds the archived download.
    const std::vector<uint8_t> file = ColdRoom();
    const FileSubject found = ArchivedFileSubject(
        *archive, Sha256Hex(QByteArrayView(reinterpret_cast<const char *>(file.data()), static_cast<qsizetype>(file.size()))));
    ASSERT_TRUE(found.subject) << found.problem.toStdString();
    // Logger 1, download 1. A subject that names a download leaves both period times at 0.
    EXPECT_EQ(*found.subject, (ReviewSubject{1, 1, 0, 0}));
    EXPECT_FALSE(ArchivedFileSubject(*archive, QString(64, u'a')).subject);
    const Review review = ReadReview(*archive, *found.subject);
    ASSERT_EQ(review.excursions.size(), 2u) << review.problem.toStdString();
    ASSERT_TRUE(CommentExcursion(*archive, *found.subject, KeyOf(review.excursions[1]), "probe moved", "put back",
                                 TestProvenance())
                    .problem.isEmpty());
    // The hash is read again because the comment just added changed it. An empty name is accepted.
    ASSERT_TRUE(SignReview(*archive, *found.subject, "responsible", ReadReview(*archive, *found.subject).sha256, "",
                           TestProvenance())
                    .problem.isEmpty());
    // A comment belongs to the excursion, so the period review shows it at the same index. A
    // signature belongs to the subject signed, so the period review has none.
    EXPECT_TRUE(ReadReview(*archive, kMonth).comments[1]);
    EXPECT_EQ(Meanings(ReadReview(*archive, *found.subject)), QStringList({"responsible"}));
    EXPECT_TRUE(ReadReview(*archive, kMonth).signatures.empty());
    EXPECT_EQ(VerifyArchive(*archive, TestProvenance()).signatures, QStringList());
}

}  // namespace
