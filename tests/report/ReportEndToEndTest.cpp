// SPDX-License-Identifier: MIT
// The demo logger's memory downloaded through the download window, then the chart program's
// headless exports run on that file as a script would run them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <bit>
#include <cstring>
#include <functional>

#include "platform/ExeFolder.h"
#include "support/EmulatedDownload.h"
#include "support/FileBytes.h"

namespace {

// How one run ended. `exitCode` is the program's own status, or -1 if it was ended by a signal; a
// real status is 0 to 255, so the two cannot be confused. `err` is all it wrote to standard error.
struct ReportRun {
    int exitCode;
    QString err;
};

// `inChild` runs in the started process before the program, to set its limits.
ReportRun RunReport(const QStringList &arguments, const QString &timeZone = QStringLiteral("UTC"),
                    const std::function<void()> &inChild = {}) {
    QProcess process;
    // The modifier runs in the child between fork and exec, so a limit it sets holds for the
    // report program and leaves the test process as it was.
    if (inChild) process.setChildProcessModifier(inChild);
    // A copy of the test's own environment is changed, then handed over before start(), since a
    // running program would not see it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the exports must need no display
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("TZ"), timeZone);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QM471_EXE_FOLDER "report"), arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// The QByteArray constructor copies the bytes, so the result outlives the local vector.
QByteArray Bytes(const QString &path) {
    const std::vector<uint8_t> bytes = FileBytes(path);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Copying through memcpy allows any offset, aligned or not. The offset is not checked: the caller
// must leave four bytes from `at`. The bytes 00 00 80 3F give 1.0.
float F32(const QByteArray &raw, qsizetype at) {
    uint32_t bits;
    std::memcpy(&bits, raw.constData() + at, 4);
    return std::bit_cast<float>(bits);  // little-endian host, as the logger's bytes
}

// Reads in the host's byte order and, like F32, needs four bytes from `at`.
uint32_t U32(const QByteArray &raw, qsizetype at) {
    uint32_t value;
    std::memcpy(&value, raw.constData() + at, 4);
    return value;
}

// The window has to be open before the base fixture's download can run, so this Download() hides
// the inherited one and does both steps.
class ReportEndToEnd : public EmulatedDownloadTest {
protected:
    void Download() {
        OpenWindow();
        // The qualified name is needed: the plain one would call this method again without end.
        EmulatedDownloadTest::Download();
    }
};

// The expected values come from the emulator's own records, saved before the download, and not
// from the downloaded file. An error made anywhere between the logger's memory and the CSV
// therefore shows up as a difference.
TEST_F(ReportEndToEnd, CsvOfTheDownloadHasOneRowPerRecordWithTheEmulatorsValues) {
    const QString recordsPath = files.path() + QStringLiteral("/records.bin");
    Emu({"records", "save", recordsPath});
    const QByteArray raw = Bytes(recordsPath);
    // A record takes 16 bytes, so this asks for at least two.
    ASSERT_GE(raw.size(), 32);
    Download();
    // The finished download starts this very program on the file.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].path, ExeFolder() + QStringLiteral("report"));
    EXPECT_EQ(started[0].arguments, QStringList{chosenPath});

    const QString csvPath = files.path() + QStringLiteral("/demo.csv");
    // The form asked for: without it, a Setup.ini left in French beside the program gives the other.
    const ReportRun run = RunReport({QStringLiteral("--export-csv"), csvPath, chosenPath, QStringLiteral("--utc"),
                                     QStringLiteral("--csv-decimal"), QStringLiteral("point")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty());

    // Splitting at the line feed leaves the carriage return on each line and an empty piece after
    // the last one. Two records, 32 bytes, give four pieces: the header, two rows and the empty
    // end.
    const QList<QByteArray> lines = Bytes(csvPath).split('\n');
    ASSERT_EQ(lines.size(), raw.size() / 16 + 2);  // header, one per record, nothing after the last CR LF
    EXPECT_EQ(lines.front(), "time,segment,temperature_c,humidity_rh,temperature_alarm,humidity_alarm\r");
    EXPECT_TRUE(lines.back().isEmpty());
    for (qsizetype record = 0; record < raw.size() / 16; ++record) {
        SCOPED_TRACE(record);
        // The +1 steps over the header, and chopped(1) drops the carriage return, which would
        // otherwise stay on the last field.
        const QList<QByteArray> fields = lines[record + 1].chopped(1).split(',');
        ASSERT_EQ(fields.size(), 6);
        // Within a record the temperature is at offset 0, the humidity at 4, the alarm bits at 8
        // and the time at 12. Record 2 starts at byte 32, so its time is at 44.
        const qsizetype at = record * 16;
        const QDateTime stamp = QDateTime::fromSecsSinceEpoch(U32(raw, at + 12), QTimeZone::utc());
        EXPECT_EQ(fields[0], stamp.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + "Z");
        // The comparison is exact, so the CSV must carry enough digits to read back as the very
        // same float.
        EXPECT_EQ(fields[2].toFloat(), F32(raw, at));
        EXPECT_EQ(fields[3].toFloat(), F32(raw, at + 4));
        // Bit 0 is the temperature alarm and bit 1 the humidity alarm. The shift binds tighter
        // than the mask, so a value of 2 gives 0 here and 1 on the next line.
        EXPECT_EQ(fields[4].toInt(), static_cast<int>(U32(raw, at + 8) & 1));
        EXPECT_EQ(fields[5].toInt(), static_cast<int>(U32(raw, at + 8) >> 1 & 1));
    }
}

// RunReport takes the display settings out of the environment, so success here means that drawing
// needs none of them.
TEST_F(ReportEndToEnd, PdfAndPngOfTheDownloadAreMadeWithoutADisplay) {
    Download();
    const QString pdf = files.path() + QStringLiteral("/report-demo.pdf");
    const QString png = files.path() + QStringLiteral("/report-demo.png");
    ReportRun run = RunReport({QStringLiteral("--export-pdf"), pdf, chosenPath}, QStringLiteral("Europe/Paris"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(Bytes(pdf).startsWith("%PDF-"));
    // The end marker shows that the PDF was written to its end. Line breaks may follow the marker,
    // hence the trim.
    EXPECT_TRUE(Bytes(pdf).trimmed().endsWith("%%EOF"));
    run = RunReport({QStringLiteral("--export-png"), png, chosenPath, QStringLiteral("--fahrenheit")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage image(png);
    // An image that cannot be decoded is null and has size 0 by 0, so this also proves that the
    // PNG is readable.
    EXPECT_EQ(image.size(), QSize(1600, 900));
}

TEST_F(ReportEndToEnd, ABadFileOrAnUnwritableOutputIsOneLineOnStderrAndNoOutputFile) {
    Download();
    const QString notData = files.path() + QStringLiteral("/not.dat");
    QFile file(notData);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 something else entirely");
    file.close();
    // This file is a real download less its last five bytes, so nothing is wrong with it before
    // the cut.
    QByteArray cut = Bytes(chosenPath);
    cut.chop(5);
    const QString cutPath = files.path() + QStringLiteral("/cut.dat");
    QFile cutFile(cutPath);
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
    cutFile.write(cut);
    cutFile.close();

    const QString out = files.path() + QStringLiteral("/out");
    const struct {
        // `named` is the path the message has to blame: the input where reading fails, the output
        // where writing fails.
        QString option, input, output, named;
    } cases[] = {
        {QStringLiteral("--export-csv"), notData, out + QStringLiteral(".csv"), notData},
        {QStringLiteral("--export-pdf"), cutPath, out + QStringLiteral(".pdf"), cutPath},
        {QStringLiteral("--export-png"), files.path() + QStringLiteral("/missing.dat"), out + QStringLiteral(".png"),
         files.path() + QStringLiteral("/missing.dat")},
        {QStringLiteral("--export-csv"), chosenPath, files.path() + QStringLiteral("/no/such/folder.csv"),
         files.path() + QStringLiteral("/no/such/folder.csv")},
        {QStringLiteral("--export-pdf"), chosenPath, files.path() + QStringLiteral("/no/such/folder.pdf"),
         files.path() + QStringLiteral("/no/such/folder.pdf")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.option + QLatin1Char(' ') + c.input).toStdString());
        const ReportRun run = RunReport({c.option, c.output, c.input});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("report: ") + c.named + QStringLiteral(": ")))
            << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(c.output));
    }
    // The pattern also finds a partly written or temporary file whose name begins with the
    // output's, which the check for the exact name would miss.
    EXPECT_EQ(QDir(files.path()).entryList({QStringLiteral("out*")}), QStringList());
}

// However the output is named, the data file read is never written over; a file-size limit (or a
// full disk) makes every export fail alike, saying why and keeping the file that was there.
TEST_F(ReportEndToEnd, NoExportWritesOverItsInputAndAShortWriteKeepsTheOldFile) {
    Download();
    const QByteArray data = Bytes(chosenPath);
    const QFileInfo input(chosenPath);
    // The folder must exist, because the system resolves `sub/..` only through a real directory.
    ASSERT_TRUE(input.dir().mkdir(QStringLiteral("sub")));
    const QString link = files.path() + QStringLiteral("/link.dat");
    ASSERT_TRUE(QFile::link(chosenPath, link));
    // The three outputs are the input's own path, a symbolic link to it and a detour through a
    // subfolder. As text they differ, so comparing names would catch only the first.
    const QString viaSub = input.path() + QStringLiteral("/sub/../") + input.fileName();
    for (const QString &option :
         {QStringLiteral("--export-csv"), QStringLiteral("--export-png"), QStringLiteral("--export-pdf")}) {
        for (const QString &output : {chosenPath, link, viaSub}) {
            SCOPED_TRACE((option + QLatin1Char(' ') + output).toStdString());
            const ReportRun run = RunReport({option, output, chosenPath});
            EXPECT_EQ(run.exitCode, 1);
            // The message repeats the output as it was typed, not the path it resolves to.
            EXPECT_EQ(run.err, QStringLiteral("report: ") + output +
                                   QStringLiteral(": cannot be written: the same file as an input\n"));
        }
    }
    EXPECT_EQ(Bytes(chosenPath), data);

    // The current limits are read first so that the hard limit stays as it was and only the soft
    // one drops to 4096 bytes. Going past it also raises SIGXFSZ, which ends a process by default;
    // that would come back as -1, not the 1 expected below.
    const auto smallFiles = [] {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    for (const QString &option : {QStringLiteral("--export-png"), QStringLiteral("--export-pdf")}) {
        SCOPED_TRACE(option.toStdString());
        // right(4) turns `--export-png` into `-png`, so the file is `kept-png`. The name has no
        // extension, and the option alone decides the format.
        const QString output = files.path() + QStringLiteral("/kept") + option.right(4);
        QFile previous(output);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("the previous export");
        previous.close();
        const ReportRun run = RunReport({option, output, chosenPath}, QStringLiteral("UTC"), smallFiles);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, QStringLiteral("report: ") + output + QStringLiteral(": cannot be written: ") +
                               QString::fromLocal8Bit(std::strerror(EFBIG)) + QLatin1Char('\n'));
        // This would fail if the old file were emptied or replaced before the new export was
        // complete.
        EXPECT_EQ(Bytes(output), QByteArray("the previous export"));
    }
}

// Root exporting into a world-writable sticky folder (/tmp) through a link another user planted
// there would replace root's own file: the link is not followed.
TEST_F(ReportEndToEnd, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link that belongs to another user";
    Download();
    const QString shared = files.path() + QStringLiteral("/shared");
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("shared")));
    // Mode 01777 is write access for everyone plus the sticky bit. It is set with chmod because
    // the umask would trim the mode given when a folder is created.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString target = files.path() + QStringLiteral("/target");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("root's own file");
    file.close();
    const QString evil = shared + QStringLiteral("/evil.csv");
    ASSERT_TRUE(QFile::link(target, evil));
    // lchown changes the link itself, where chown would follow it and change the owner of the
    // target. What matters is that the new owner is not root, whose id is 0.
    ASSERT_EQ(::lchown(QFile::encodeName(evil).constData(), 65534, 65534), 0);

    const ReportRun run = RunReport({QStringLiteral("--export-csv"), evil, chosenPath});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("report: ") + evil +
                           QStringLiteral(": cannot be written: another user's link in a shared folder, not followed\n"));
    // The refusal has to come before anything is written through the link, so the target keeps its
    // content.
    EXPECT_EQ(Bytes(target), QByteArray("root's own file"));
}

}  // namespace
