// SPDX-License-Identifier: MIT
#include <QTemporaryDir>

#include "archive/Archive.h"
#include "archive/ArchiveDownload.h"
#include "archive/ReviewTrail.h"
#include "datafile/DataFileFixture.h"
#include "pictures/Picture.h"
#include "report/ArchiveSource.h"
#include "report/ReportLanguage.h"
#include "report/ReportTexts.h"
#include "report/ReviewDialogs.h"

namespace {

// Stores one made-up day of samples in a new archive, takes it through comments and a first
// signature, and pictures the dialog offered to the next signer. Each step works on what the one
// before it stored: the import gives the review its excursions, the comments are addressed by keys
// taken from those excursions, and the signature carries the digest of the commented review. The
// archive work is done once; only the dialog is rebuilt for each language.
constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00:00 UTC

// A day of a freezer, every 5 minutes, its door left open at 10:00 and a defrost at 18:00; both
// excursions commented, once signed "reviewed": what the sign dialog shows a second signer.
TEST(ReviewPictures, TheSignDialogInBothLanguages) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ArchiveLocation location;
    location.path = folder.filePath(QStringLiteral("archive.sqlite"));
    const OpenedArchive opened = OpenArchive(location);
    ASSERT_TRUE(opened.archive) << opened.problem.toStdString();
    // Samples are 300 seconds apart, and 288 of them make 86400 seconds, exactly one day.
    FixtureSegment segment{kStart, 300, {}};
    // Sample 24 falls 120 minutes after 08:00, so samples 24 to 29 read -12 °C from 10:00 to
    // 10:25. Samples 120 and 121 read -14 °C at 18:00 and 18:05. Both values lie above the -15 °C
    // limit set below, while -20 °C lies within the limits.
    for (int k = 0; k < 288; ++k)
        segment.samples.push_back({k >= 24 && k < 30 ? -12.0f : (k >= 120 && k < 122 ? -14.0f : -20.0f), 40.0f, 0});
    SegmentHeader header = FixtureHeader();
    header.description = {u'F', u'r', u'e', u'e', u'z', u'e', u'r', u' ', u'4'};
    header.highTemperatureLimitC = -15;
    header.lowTemperatureLimitC = -25;
    // The humidity limits span the full range and the samples stay at 40, so only temperature can
    // cause an excursion.
    header.highHumidityLimit = 100;
    header.lowHumidityLimit = 0;
    const std::vector<uint8_t> file = FixtureFile({segment}, header);
    // 90000 seconds is 25 hours, which puts the import, comments and signature at 09:00 the next
    // day, an hour after the recorded day ends.
    const Provenance ann{kStart + 90000, QStringLiteral("ann"), QStringLiteral("qa-office")};
    DownloadToArchive download;
    download.kind = DownloadKind::kImport;
    download.fileBytes = file;
    download.fileName = QStringLiteral("freezer-4.dat");
    download.provenance = ann;
    ASSERT_TRUE(ArchiveDownload(*opened.archive, download).problem.isEmpty());
    const ReviewSubject day{1, std::nullopt, kStart, kStart + 86399};
    const Review before = ReadReview(*opened.archive, day);
    // Exactly two are required, as the comments below index both entries.
    ASSERT_EQ(before.excursions.size(), 2u) << before.problem.toStdString();
    ASSERT_TRUE(CommentExcursion(*opened.archive, day, KeyOf(before.excursions[0]), "Door left open after a delivery",
                                 "Closed; goods checked, none above -10 °C", ann)
                    .problem.isEmpty());
    ASSERT_TRUE(CommentExcursion(*opened.archive, day, KeyOf(before.excursions[1]), "Defrost cycle", "None needed", ann)
                    .problem.isEmpty());
    // The review is read again for its digest, because the one in before was taken ahead of the
    // two comments.
    ASSERT_TRUE(SignReview(*opened.archive, day, "reviewed", ReadReview(*opened.archive, day).sha256, "Ann Example", ann)
                    .problem.isEmpty());
    // Read once more, so that the dialog gets the comments and the first signature.
    const Review review = ReadReview(*opened.archive, day);
    for (const int language : {0, 1}) {
        UseReportLanguage(language);
        SignDialog dialog(review, QStringLiteral("QM471 Freezer 4"), QStringLiteral("Quinn Quality (qa)"), DisplayUnits{});
        dialog.MeaningBox()->setCurrentIndex(1);
        dialog.show();
        SavePicture(dialog, language == 0 ? QStringLiteral("review-sign-en") : QStringLiteral("review-sign-fr"));
    }
    UseReportLanguage(0);
}

}  // namespace
