// SPDX-License-Identifier: MIT
// The download window over the real loader and the emulated logger library, driven by qm471-emu.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <span>

#include "datafile/SegmentHeader.h"
#include "device/LibraryDevice.h"
#include "device/SharedState.h"
#include "download/DownLoadDlg.h"
#include "download/DownloadState.h"
#include "platform/ExeFolder.h"
#include "platform/StringTable.h"
#include "support/EmuTool.h"
#include "ui/FileSaveDialog.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"
#include "support/FileBytes.h"

namespace {

uint32_t Stamp(std::span<const uint8_t> raw, std::size_t record) {
    const std::size_t at = record * 16 + 12;
    return raw[at] | raw[at + 1] << 8 | raw[at + 2] << 16 | static_cast<uint32_t>(raw[at + 3]) << 24;
}

class DownloadEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(state.isValid() && files.isValid());
        qputenv("QM471_EMU_STATE", state.path().toUtf8());
        SetExeFolderForTesting(files.path() + QLatin1Char('/'));
        ASSERT_TRUE(QDir(files.path()).mkpath(QStringLiteral("data")));
        SetFileSaveHandlerForTesting([this](const FileSaveRequest &) { return chosenPath; });
        SetShellHandlerForTesting([this](const ShellRequest &request) { charted.push_back(request.arguments); });
        SetQuestionHandlerForTesting([](const MessageBoxRequest &) { return true; });  // erase: Yes
        SetInterfaceLanguage(kLanguageEnglishUK);
        ASSERT_TRUE(device.IsLoaded());
        SetTheDevice(&device);
        Emu({"clock", "freeze", "1700000000"});  // no record falls due while the test runs
        Emu({"reset"});
    }
    void TearDown() override {
        SetTheDevice(nullptr);
        SetFileSaveHandlerForTesting({});
        SetShellHandlerForTesting({});
        SetQuestionHandlerForTesting({});
        SetExeFolderForTesting({});
        LoggerConfig = {};
        qunsetenv("QM471_EMU_STATE");
    }

    void RunSteps() {
        for (int i = 0; i < 10000 && window.IsTimerRunning(2); ++i) window.OnTimer(2);
        ASSERT_FALSE(window.IsTimerRunning(2));
    }

    // The configuration as the main window reads it at first contact.
    void ReadConfiguration() {
        ASSERT_NE(device.LoggerOpen(), -1);
        ASSERT_NE(device.LoggerReadConfig(&LoggerConfig), 0);
        device.LoggerClose();
    }

    QString LastLine() const {
        const QStringList lines = statusLog.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last();
    }

    QTemporaryDir state;
    QTemporaryDir files;
    LibraryDevice device{QM471_EXE_FOLDER "libRH_Temp.so"};
    QString chosenPath;
    std::vector<QStringList> charted;
    CDownLoadDlg window;
};

TEST_F(DownloadEndToEnd, DemoLoggerDownloadsIntoSegmentsOfItsRecordsThenErasesToNothing) {
    const QString recordsPath = files.path() + QStringLiteral("/records.bin");
    Emu({"records", "save", recordsPath});
    const std::vector<uint8_t> raw = FileBytes(recordsPath);
    ASSERT_GE(raw.size(), 32u);
    ASSERT_EQ(raw.size() % 16, 0u);
    const std::size_t recordCount = raw.size() / 16;
    ReadConfiguration();
    Emu({"trace", "on"});

    window.OnInitDialog();
    window.OnTimer(1);
    chosenPath = files.path() + QStringLiteral("/data/demo.dat");
    window.OnDownloadClicked();
    RunSteps();

    EXPECT_EQ(LastLine(), QString::number(recordCount) + QStringLiteral(" records downloaded."));
    ASSERT_EQ(charted, (std::vector<QStringList>{{chosenPath}}));

    // Walk the file: each segment holds the next records' sample bytes, stamped with the first
    // record's time, the step to the second, and the demo logger's configuration.
    const std::vector<uint8_t> file = FileBytes(chosenPath);
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 6),
              (std::vector<uint8_t>{0x53, 0x44, 0x01, 0x05, 0x41, 0x41}));
    const std::span<const uint8_t> data = std::span(file).subspan(6);
    std::size_t at = 0, record = 0;
    uint32_t segments = 0;
    while (at < data.size()) {
        ASSERT_LE(at + kSegmentHeaderSize, data.size());
        const SegmentHeader header = ReadSegmentHeader(data.subspan(at).first<kSegmentHeaderSize>());
        EXPECT_EQ(header.segmentIndex, segments);
        EXPECT_EQ(header.startTime, Stamp(raw, record));
        const uint32_t step = record + 1 < recordCount ? Stamp(raw, record + 1) - Stamp(raw, record) : 0;
        EXPECT_EQ(static_cast<uint32_t>(header.interval), step);
        EXPECT_EQ(header.passThrough1, 101u);
        EXPECT_EQ(header.passThrough2, 202u);
        EXPECT_EQ(header.highHumidityLimit, 80);
        EXPECT_EQ(header.highTemperatureLimitC, 30.0f);
        at += kSegmentHeaderSize;
        ASSERT_LE(at + header.sampleCount * 12u, data.size());
        for (uint32_t s = 0; s < header.sampleCount; ++s, ++record, at += 12) {
            ASSERT_LT(record, recordCount);
            ASSERT_TRUE(std::equal(data.begin() + at, data.begin() + at + 12, raw.begin() + record * 16))
                << "sample " << record;
        }
        ++segments;
    }
    EXPECT_EQ(record, recordCount);
    EXPECT_TRUE(Emu({"status"}).contains(QStringLiteral("open: no\n")));

    window.OnEraseClicked();
    RunSteps();
    EXPECT_EQ(LastLine(), QStringLiteral("Erase finish!"));
    EXPECT_EQ(window.ItemText(1055), QStringLiteral("100%"));

    chosenPath = files.path() + QStringLiteral("/data/empty.dat");
    window.OnDownloadClicked();
    RunSteps();
    EXPECT_EQ(LastLine(), QStringLiteral("0 records downloaded"));
    EXPECT_FALSE(QFileInfo::exists(chosenPath));
    EXPECT_EQ(charted.size(), 1u);

    EXPECT_TRUE(Emu({"status"}).contains(QStringLiteral("records: 0\n")));
    const QString trace = Emu({"trace", "show"});
    EXPECT_TRUE(trace.contains(QStringLiteral("ReadRecords")));
    EXPECT_FALSE(trace.contains(QStringLiteral("[NOT OPEN]"))) << trace.toStdString();
}

}  // namespace
