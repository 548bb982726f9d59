// SPDX-License-Identifier: MIT
// A review in the chart program: a day of a freezer's history from the archive, both excursions
// commented (one twice) and the review signed through the window's dialogs, which show what is
// signed; a second signer approves. The report then prints each comment beside its excursion and
// the signatures where paper has lines to sign on, in English and in French, and says so when a
// signature no longer signs the review printed or was revoked. A data file is reviewed only in an
// archive that holds it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <ctime>

#include "archive/Archive.h"
#include "archive/ArchiveChoice.h"
#include "archive/ArchiveDownload.h"
#include "archive/Provenance.h"
#include "datafile/DataFileFixture.h"
#include "report/ArchiveSource.h"
#include "report/ReportExports.h"
#include "report/ReportLanguage.h"
#include "report/ReportWindow.h"
#include "report/ReviewDialogs.h"
#include "report/ReviewMenu.h"
#include "support/ScopedVariable.h"

namespace {

constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00:00 UTC

// A day every 5 minutes at -20 °C (limits -25..-15 °C): the door open at 10:00 for half an hour,
// a defrost at 18:00 for ten minutes.
std::vector<uint8_t> FreezerDay() {
    FixtureSegment segment{kStart, 300, {}};
    for (int k = 0; k < 288; ++k) {
        float t = -20.0f;
        if (k >= 24 && k < 30) t = -12.0f;
        if (k >= 120 && k < 122) t = -14.0f;
        segment.samples.push_back({t, 40.0f, 0});
    }
    SegmentHeader header = FixtureHeader();
    header.highTemperatureLimitC = -15;
    header.lowTemperatureLimitC = -25;
    header.highHumidityLimit = 100;
    header.lowHumidityLimit = 0;
    return FixtureFile({segment}, header);
}

class ReviewWindow : public testing::Test {
protected:
    void SetUp() override {
        tzset();
        ASSERT_TRUE(folder.isValid());
        location.path = folder.filePath(QStringLiteral("archive.sqlite"));
        opened = OpenArchive(location);
        ASSERT_NE(opened.archive, nullptr) << opened.problem.toStdString();
        const std::vector<uint8_t> file = FreezerDay();
        DownloadToArchive download;
        download.kind = DownloadKind::kImport;
        download.fileBytes = file;
        download.fileName = QStringLiteral("freezer.dat");
        download.provenance = CurrentProvenance();
        const ArchivedDownload archived = ArchiveDownload(*opened.archive, download);
        ASSERT_TRUE(archived.problem.isEmpty()) << archived.problem.toStdString();
        logger = ArchivedLoggers(*opened.archive).loggers.at(0);
        read = ReadFromArchive(*opened.archive, logger, {kStart, kStart + 86399});
        ASSERT_NE(read.content, nullptr) << read.problem.toStdString();
    }
    void TearDown() override { UseReportLanguage(0); }

    // The report of the history as the window prints it, its text in one line per line of the page.
    QString PrintedText(const QString &name) {
        ReportSource source{read.content, {}, read.origin};
        source.review = OpenReview({read.origin, {}, read.content, {}}).review;
        const QString path = folder.filePath(name);
        std::error_code error;
        EXPECT_TRUE(ExportPdf(path, source, DisplayUnits{}, error)) << error.message();
        return PdfText(path);
    }

    static QString PdfText(const QString &path) {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(60000)) << "pdftotext (poppler-utils) did not run";
        return QString::fromUtf8(pdftotext.readAllStandardOutput()).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    }

    const ScopedVariable zone{"TZ", "UTC"};
    QTemporaryDir folder;
    ArchiveLocation location;
    OpenedArchive opened;
    ArchivedLogger logger;
    ArchiveRead read;
};

TEST_F(ReviewWindow, CommentsAndSignaturesMadeInTheWindowArePrintedInBothLanguages) {
    ReportWindow window;
    ASSERT_TRUE(window.OpenHistory(read));
    struct Comment {
        int excursion;
        const char *reason;
        const char *action;
    };
    const std::vector<Comment> comments = {
        {0, "Door left open", "Closed"},
        {0, "Door left open after a delivery", "Closed; goods checked"},
        {1, "Defrost", "None needed"},
        {1, "Defrost cycle", "None needed"}};
    std::size_t next = 0;
    QStringList inForce;
    QString shown;
    window.Review()->SetDialogRunner([&](QDialog &dialog) {
        if (auto *comment = dynamic_cast<CommentDialog *>(&dialog)) {
            comment->ExcursionBox()->setCurrentIndex(comments[next].excursion);
            inForce << comment->InForceLabel()->text() + " | " + comment->ReasonEdit()->text();
            comment->ReasonEdit()->setText(QString::fromUtf8(comments[next].reason));
            comment->ActionEdit()->setText(QString::fromUtf8(comments[next].action));
            ++next;
            return comment->Buttons()->button(QDialogButtonBox::Ok)->isEnabled();
        }
        auto &sign = dynamic_cast<SignDialog &>(dialog);
        shown = sign.ShownText()->toPlainText();
        sign.MeaningBox()->setCurrentIndex(0);
        return true;
    });
    for (std::size_t i = 0; i < 3; ++i) window.Review()->OnCommentClicked();
    EXPECT_EQ(window.statusBar()->currentMessage(), "Comment added: audit row 4.");
    // The second comment on the first excursion starts from the one in force, which it supersedes.
    EXPECT_TRUE(inForce.value(1).startsWith("In force: Comment by " + CurrentProvenance().osUser + ", "));
    EXPECT_TRUE(inForce.value(1).endsWith(": Door left open — Action taken: Closed | Door left open")) << inForce.value(1).toStdString();
    const QString sha256 = ReadReview(*opened.archive, {logger.id, std::nullopt, kStart, kStart + 86399}).sha256;
    window.Review()->OnSignClicked();
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith("Signed as \"reviewed\": audit row 5."));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("The history of %1 from 2026-12-14 08:00:00 +00:00 to 2026-12-15 "
                                                "07:59:59 +00:00\n288 samples,")
                                     .arg(LoggerText(logger))))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains("Excursion 2: High temperature, 2026-12-14 18:00:00 +00:00 to 2026-12-14 "
                               "18:05:00 +00:00\n    Comment by"))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("SHA-256 of the review: " + sha256)) << shown.toStdString();
    const Provenance quality{CurrentProvenance().time, QStringLiteral("qa"), QStringLiteral("office")};
    ASSERT_TRUE(SignReview(*opened.archive, {logger.id, std::nullopt, kStart, kStart + 86399}, "approved", sha256,
                           "Quinn Quality", quality)
                    .problem.isEmpty());

    const QString english = PrintedText(QStringLiteral("en.pdf"));
    EXPECT_TRUE(english.contains("Comment by " + CurrentProvenance().osUser)) << english.toStdString();
    EXPECT_TRUE(english.contains(": Door left open after a delivery — Action taken: Closed; goods checked"));
    EXPECT_FALSE(english.contains("Door left open — Action taken: Closed ")) << "superseded";
    EXPECT_TRUE(english.contains(" Signatures Reviewed ")) << english.toStdString();
    EXPECT_TRUE(english.contains(" Approved Quinn Quality (qa), ")) << english.toStdString();
    EXPECT_EQ(english.count(sha256), 3) << "each signature's and the review's";
    EXPECT_TRUE(QString(english).remove(u' ').contains(
        QStringLiteral("qm471-cliarchivereview%1--from2026-12-14T08:00:00Z--to2026-12-15T07:59:59Z--content|sha256sum")
            .arg(logger.id)));
    EXPECT_FALSE(english.contains("Reviewed by")) << "no lines to sign on";

    UseReportLanguage(1);
    const QString french = PrintedText(QStringLiteral("fr.pdf"));
    EXPECT_TRUE(french.contains(" Signatures Revu ")) << french.toStdString();
    EXPECT_TRUE(french.contains(" Approuvé Quinn Quality (qa), "));
    EXPECT_TRUE(french.contains("Commentaire de ")) << french.toStdString();
    EXPECT_TRUE(french.contains("SHA-256 de la revue " + sha256));
    EXPECT_FALSE(french.contains("Revu par")) << "no lines to sign on";
    UseReportLanguage(0);

    // Revoked, and a comment changed after signing: each signature says what it no longer is.
    ASSERT_TRUE(RevokeSignature(*opened.archive, 6, "approved the wrong day", quality).problem.isEmpty());
    window.Review()->OnCommentClicked();
    const QString later = PrintedText(QStringLiteral("later.pdf"));
    EXPECT_TRUE(later.contains("Revoked by qa, ")) << later.toStdString();
    EXPECT_TRUE(later.contains(": approved the wrong day")) << later.toStdString();
    EXPECT_EQ(later.count("This signature is not of the review as printed"), 1) << later.toStdString();
}

// A data file is reviewed in the chosen archive when that archive holds it (found by its SHA-256);
// one it does not hold has no review, and an archive chosen but not made yet is not made by asking.
TEST_F(ReviewWindow, ADataFileIsReviewedOnlyWhenTheChosenArchiveHoldsIt) {
    const auto write = [this](const QString &name, const std::vector<uint8_t> &bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        return file.fileName();
    };
    const QString archived = write(QStringLiteral("freezer.dat"), FreezerDay());
    const QString elsewhere = write(QStringLiteral("elsewhere.dat"), FixtureFile(TwoSegmentsWithGap()));
    const std::string program = folder.filePath(QStringLiteral("program/")).toStdString();
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("program"))));
    const auto choose = [&program](const QString &path) {
        std::error_code error;
        ArchiveLocation chosen;
        chosen.path = path;
        ASSERT_TRUE(WriteArchiveChoice({chosen, true, false}, program, error)) << error.message();
    };
    const auto reviewOf = [&program](const QString &path) {
        auto content = std::make_shared<const DataFileContent>(ReadDataFileAt(path.toStdString()));
        return OpenReview({std::nullopt, path, content, program});
    };
    choose(location.path);
    const OpenedReview found = reviewOf(archived);
    ASSERT_TRUE(found.review) << found.problem.toStdString();
    EXPECT_EQ(found.review->subject, (ReviewSubject{logger.id, 1, 0, 0}));
    EXPECT_EQ(found.review->excursions.size(), 2u);
    EXPECT_EQ(found.name, "freezer.dat");
    const OpenedReview missing = reviewOf(elsewhere);
    EXPECT_FALSE(missing.review);
    EXPECT_EQ(missing.problem, "");

    const QString unmade = folder.filePath(QStringLiteral("unmade.sqlite"));
    choose(unmade);
    EXPECT_FALSE(reviewOf(archived).review);
    EXPECT_FALSE(QFile::exists(unmade));
}

}  // namespace
