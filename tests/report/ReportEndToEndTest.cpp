// SPDX-License-Identifier: MIT
// The demo logger's memory downloaded through the download window, then the chart program's
// headless exports run on that file as a script would run them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <bit>
#include <cstring>

#include "device/LibraryDevice.h"
#include "device/SharedState.h"
#include "download/DownLoadDlg.h"
#include "platform/ExeFolder.h"
#include "platform/StringTable.h"
#include "support/EmuTool.h"
#include "ui/FileSaveDialog.h"
#include "ui/Shell.h"
#include "support/FileBytes.h"

namespace {

struct ReportRun {
    int exitCode;
    QString err;
};

ReportRun RunReport(const QStringList &arguments, const QString &timeZone = QStringLiteral("UTC")) {
    QProcess process;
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

QByteArray Bytes(const QString &path) {
    const std::vector<uint8_t> bytes = FileBytes(path);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

float F32(const QByteArray &raw, qsizetype at) {
    uint32_t bits;
    std::memcpy(&bits, raw.constData() + at, 4);
    return std::bit_cast<float>(bits);  // little-endian host, as the logger's bytes
}

uint32_t U32(const QByteArray &raw, qsizetype at) {
    uint32_t value;
    std::memcpy(&value, raw.constData() + at, 4);
    return value;
}

class ReportEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(state.isValid() && files.isValid());
        qputenv("QM471_EMU_STATE", state.path().toUtf8());
        SetExeFolderForTesting(files.path() + QLatin1Char('/'));
        ASSERT_TRUE(QDir(files.path()).mkpath(QStringLiteral("data")));
        datPath = files.path() + QStringLiteral("/data/demo.dat");
        SetFileSaveHandlerForTesting([this](const FileSaveRequest &) { return datPath; });
        SetShellHandlerForTesting([this](const ShellRequest &request) { started.push_back(request); });
        SetInterfaceLanguage(kLanguageEnglishUK);
        ASSERT_TRUE(device.IsLoaded());
        SetTheDevice(&device);
        Emu({"clock", "freeze", "1797235200"});
        Emu({"reset"});
    }
    void TearDown() override {
        SetTheDevice(nullptr);
        SetFileSaveHandlerForTesting({});
        SetShellHandlerForTesting({});
        SetExeFolderForTesting({});
        LoggerConfig = {};
        qunsetenv("QM471_EMU_STATE");
    }

    void Download() {
        ASSERT_NE(device.LoggerOpen(), -1);
        ASSERT_NE(device.LoggerReadConfig(&LoggerConfig), 0);
        device.LoggerClose();
        window.OnInitDialog();
        window.OnTimer(1);
        window.OnDownloadClicked();
        for (int i = 0; i < 10000 && window.IsTimerRunning(2); ++i) window.OnTimer(2);
        ASSERT_FALSE(window.IsTimerRunning(2));
    }

    QTemporaryDir state;
    QTemporaryDir files;
    LibraryDevice device{QM471_EXE_FOLDER "libRH_Temp.so"};
    QString datPath;
    std::vector<ShellRequest> started;
    CDownLoadDlg window;
};

TEST_F(ReportEndToEnd, CsvOfTheDownloadHasOneRowPerRecordWithTheEmulatorsValues) {
    const QString recordsPath = files.path() + QStringLiteral("/records.bin");
    Emu({"records", "save", recordsPath});
    const QByteArray raw = Bytes(recordsPath);
    ASSERT_GE(raw.size(), 32);
    Download();
    // The finished download starts this very program on the file.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].path, ExeFolder() + QStringLiteral("report"));
    EXPECT_EQ(started[0].arguments, QStringList{datPath});

    const QString csvPath = files.path() + QStringLiteral("/demo.csv");
    const ReportRun run = RunReport({QStringLiteral("--export-csv"), csvPath, datPath, QStringLiteral("--utc")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty());

    const QList<QByteArray> lines = Bytes(csvPath).split('\n');
    ASSERT_EQ(lines.size(), raw.size() / 16 + 2);  // header, one per record, nothing after the last CR LF
    EXPECT_EQ(lines.front(), "time,segment,temperature_c,humidity_rh,temperature_alarm,humidity_alarm\r");
    EXPECT_TRUE(lines.back().isEmpty());
    for (qsizetype record = 0; record < raw.size() / 16; ++record) {
        SCOPED_TRACE(record);
        const QList<QByteArray> fields = lines[record + 1].chopped(1).split(',');
        ASSERT_EQ(fields.size(), 6);
        const qsizetype at = record * 16;
        const QDateTime stamp = QDateTime::fromSecsSinceEpoch(U32(raw, at + 12), QTimeZone::utc());
        EXPECT_EQ(fields[0], stamp.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + "Z");
        EXPECT_EQ(fields[2].toFloat(), F32(raw, at));
        EXPECT_EQ(fields[3].toFloat(), F32(raw, at + 4));
        EXPECT_EQ(fields[4].toInt(), static_cast<int>(U32(raw, at + 8) & 1));
        EXPECT_EQ(fields[5].toInt(), static_cast<int>(U32(raw, at + 8) >> 1 & 1));
    }
}

TEST_F(ReportEndToEnd, PdfAndPngOfTheDownloadAreMadeWithoutADisplay) {
    Download();
    const QString folder = QStringLiteral(QM471_EXE_FOLDER "../tests/snapshots/");
    QDir().mkpath(folder);
    // Kept for people to look at, beside the window snapshots.
    QFile::remove(folder + QStringLiteral("report-demo.dat"));
    QFile::copy(datPath, folder + QStringLiteral("report-demo.dat"));
    const QString pdf = folder + QStringLiteral("report-demo.pdf");
    const QString png = folder + QStringLiteral("report-demo.png");
    ReportRun run = RunReport({QStringLiteral("--export-pdf"), pdf, datPath}, QStringLiteral("Europe/Paris"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(Bytes(pdf).startsWith("%PDF-"));
    EXPECT_TRUE(Bytes(pdf).trimmed().endsWith("%%EOF"));
    run = RunReport({QStringLiteral("--export-png"), png, datPath, QStringLiteral("--fahrenheit")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage image(png);
    EXPECT_EQ(image.size(), QSize(1600, 900));
}

TEST_F(ReportEndToEnd, ABadFileOrAnUnwritableOutputIsOneLineOnStderrAndNoOutputFile) {
    Download();
    const QString notData = files.path() + QStringLiteral("/not.dat");
    QFile file(notData);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 something else entirely");
    file.close();
    QByteArray cut = Bytes(datPath);
    cut.chop(5);
    const QString cutPath = files.path() + QStringLiteral("/cut.dat");
    QFile cutFile(cutPath);
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
    cutFile.write(cut);
    cutFile.close();

    const QString out = files.path() + QStringLiteral("/out");
    const struct {
        QString option, input, output, named;
    } cases[] = {
        {QStringLiteral("--export-csv"), notData, out + QStringLiteral(".csv"), notData},
        {QStringLiteral("--export-pdf"), cutPath, out + QStringLiteral(".pdf"), cutPath},
        {QStringLiteral("--export-png"), files.path() + QStringLiteral("/missing.dat"), out + QStringLiteral(".png"),
         files.path() + QStringLiteral("/missing.dat")},
        {QStringLiteral("--export-csv"), datPath, files.path() + QStringLiteral("/no/such/folder.csv"),
         files.path() + QStringLiteral("/no/such/folder.csv")},
        {QStringLiteral("--export-pdf"), datPath, files.path() + QStringLiteral("/no/such/folder.pdf"),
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
    EXPECT_EQ(QDir(files.path()).entryList({QStringLiteral("out*")}), QStringList());
}

}  // namespace
