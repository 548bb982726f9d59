// SPDX-License-Identifier: MIT
// The chart program's PDF export run as a script runs it, from a program folder whose archive
// choice names an archive of the test's own: a data file that archive holds is printed with its
// comments and signatures; one it does not hold keeps the lines to sign on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>

#include "archive/Archive.h"
#include "archive/ArchiveChoice.h"
#include "archive/ArchiveDownload.h"
#include "archive/ReviewTrail.h"
#include "datafile/DataFileFixture.h"

namespace {

// Builds a program folder with the report program and an archive choice in it, fills the archive
// with one file that has one excursion, comments on that and signs, then runs the program as a
// separate process on two files and checks the text of the PDFs. The choice has to be written, and
// the archive filled and closed, before the program starts. Fixed times and a fixed time zone make
// the expected text exact.
constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00:00 UTC

// The final "-" sends the text to standard output. Runs of white space, line and page breaks
// included, become one space, so the expected strings do not depend on where the page wraps.
QString PdfText(const QString &path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(60000)) << "pdftotext (poppler-utils) did not run";
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).replace(QRegularExpression(QStringLiteral("\\s+")),
                                                                          QStringLiteral(" "));
}

TEST(ReviewExport, AnArchivedFilesReportPrintsItsSignaturesAndAnotherKeepsTheLines) {
    QTemporaryDir files;
    // Beside the build's programs, on their file system, so that the program can be linked there.
    QTemporaryDir program{QStringLiteral(QM471_EXE_FOLDER "../report-program-XXXXXX")};
    ASSERT_TRUE(files.isValid() && program.isValid());
    const std::string report = program.path().toStdString() + "/report";
    // A hard link cannot cross file systems; when linking fails the program is copied, and
    // copy_file throws if that fails too.
    if (::link(QM471_EXE_FOLDER "report", report.c_str()) != 0)
        std::filesystem::copy_file(QM471_EXE_FOLDER "report", report);

    ArchiveLocation location;
    location.path = files.filePath(QStringLiteral("archive.sqlite"));
    std::error_code error;
    ASSERT_TRUE(WriteArchiveChoice({location, true, false}, program.path().toStdString() + "/", error)) << error.message();
    // Samples 60 s apart: the middle one, 27 °C, lies above the fixture's high limit of 25 °C and
    // makes the one excursion commented on below.
    const std::vector<uint8_t> archivedBytes = FixtureFile({{kStart, 60, {{23.0f, 50.0f, 0}, {27.0f, 50.0f, 0}, {23.0f, 50.0f, 0}}}});
    {
        const OpenedArchive opened = OpenArchive(location);
        ASSERT_TRUE(opened.archive) << opened.problem.toStdString();
        DownloadToArchive download;
        download.kind = DownloadKind::kImport;
        download.fileBytes = archivedBytes;
        download.fileName = QStringLiteral("room.dat");
        // One hour after kStart is 09:00:00 UTC; the comment and the signature reuse it, hence the
        // times expected in the PDF.
        download.provenance = {kStart + 3600, QStringLiteral("ann"), QStringLiteral("bench")};
        ASSERT_TRUE(ArchiveDownload(*opened.archive, download).problem.isEmpty());
        const ReviewSubject file{1, 1, 0, 0};
        const Review review = ReadReview(*opened.archive, file);
        ASSERT_EQ(review.excursions.size(), 1u) << review.problem.toStdString();
        ASSERT_TRUE(CommentExcursion(*opened.archive, file, KeyOf(review.excursions[0]), "Door open", "Closed",
                                     download.provenance)
                        .problem.isEmpty());
        // The review is read again so that the SHA-256 signed covers the comment just added; the
        // copy read earlier predates it.
        ASSERT_TRUE(SignReview(*opened.archive, file, "responsible", ReadReview(*opened.archive, file).sha256,
                               "Ann Example", download.provenance)
                        .problem.isEmpty());
    }
    const auto write = [&files](const QString &name, const std::vector<uint8_t> &bytes) {
        QFile out(files.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        return out.fileName();
    };
    const auto exported = [&](const QString &data) {
        const QString pdf = files.filePath(QStringLiteral("out.pdf"));
        // Both runs write out.pdf, so the old one goes first: a run that wrote nothing cannot pass
        // with the last result.
        QFile::remove(pdf);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString(report), {QStringLiteral("--export-pdf"), pdf, data});
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return PdfText(pdf);
    };
    // The archive knows a file by its content, so a copy of the same bytes in another folder is
    // recognised.
    const QString archived = exported(write(QStringLiteral("room.dat"), archivedBytes));
    EXPECT_TRUE(archived.contains("Comment by ann, 2026-12-14 09:00:00 +00:00: Door open — Action taken: Closed"))
        << archived.toStdString();
    EXPECT_TRUE(archived.contains(" Signatures Responsible Ann Example (ann), 2026-12-14 09:00:00 +00:00 "))
        << archived.toStdString();
    EXPECT_FALSE(archived.contains("Reviewed by"));
    const QString other = exported(write(QStringLiteral("other.dat"), FixtureFile(TwoSegmentsWithGap())));
    EXPECT_TRUE(other.contains(" Review Reviewed by ")) << other.toStdString();
    EXPECT_FALSE(other.contains("Signatures"));
}

}  // namespace
