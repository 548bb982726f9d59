// SPDX-License-Identifier: MIT
// The download window opened offscreen in front of a scripted logger, with the file-save dialog
// and the shell answered by the test and the program's folder in a temporary place. Archiving is
// off unless a test chooses an archive.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "archive/ArchiveChoice.h"
#include "download/DownLoadDlg.h"
#include "download/DownLoadTemplate.h"
#include "platform/ExeFolder.h"
#include "platform/Language.h"
#include "platform/PathBytes.h"
#include "platform/StringTable.h"
#include "support/FakeDevice.h"
#include "ui/FileSaveDialog.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"

using namespace download_ids;

// `count` raw records: distinct sample bytes, time stamps from `firstStamp` in steps of `step`.
inline std::vector<uint8_t> Records(std::size_t count, uint32_t firstStamp = 1000, uint32_t step = 10) {
    std::vector<uint8_t> bytes(count * 16);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t b = 0; b < 12; ++b) bytes[i * 16 + b] = static_cast<uint8_t>(i * 7 + b);
        const uint32_t stamp = firstStamp + static_cast<uint32_t>(i) * step;
        for (std::size_t b = 0; b < 4; ++b) bytes[i * 16 + 12 + b] = static_cast<uint8_t>(stamp >> (8 * b));
    }
    return bytes;
}

class DownloadWindowTest : public testing::Test {
public:  // for the tables of cases that drive it
    void SetUp() override {
        ASSERT_TRUE(exeFolder.isValid());
        ASSERT_TRUE(QDir(exeFolder.path()).mkpath(QStringLiteral("data")));
        SetExeFolderForTesting(exeFolder.path() + QLatin1Char('/'));
        chosenPath = DataFolder() + QStringLiteral("/run.dat");
        SetFileSaveHandlerForTesting([this](const FileSaveRequest &request) {
            saveRequests.push_back(request);
            return chosenPath;
        });
        SetShellHandlerForTesting([this](const ShellRequest &request) { shellRequests.push_back(request); });
        SetQuestionHandlerForTesting([this](const MessageBoxRequest &request) {
            questions.push_back({request, DeviceCalls()});
            return eraseAnswer;
        });
        SetLanguage(0);
        session.LoggerConfig = FakeDevice::QM471Config();
        ChooseArchive(false);
        window.OnInitDialog();
    }

    void TearDown() override {
        SetFileSaveHandlerForTesting({});
        SetShellHandlerForTesting({});
        SetQuestionHandlerForTesting({});
        SetExeFolderForTesting({});
        SetLanguage(0);
        session.LoggerConfig = {};
    }

    static void SetLanguage(int index) {
        languageIndex = index;
        SetInterfaceLanguage(index == 1 ? kLanguageFrench : kLanguageEnglishUK);
    }

    QString DataFolder() const { return exeFolder.path() + QStringLiteral("/data"); }

    // The SQLite archive the program would use until the user chooses another.
    QString DefaultArchivePath() const { return exeFolder.path() + QStringLiteral("/archive.sqlite"); }

    // Stores the user's choice for the program's folder: archiving on or off, into `path`.
    void ChooseArchive(bool archiving, const QString &path = {}) {
        ArchiveLocation location;
        location.path = path.isEmpty() ? DefaultArchivePath() : path;
        std::error_code error;
        ASSERT_TRUE(WriteArchiveChoice({location, archiving}, PathToBytes(exeFolder.path() + QLatin1Char('/')), error))
            << error.message();
    }

    // A handler, then the answers of the calls it asked of the session's thread.
    void Timer(int id) {
        window.OnTimer(id);
        session.FinishCalls();
    }
    void ClickDownload() {
        window.OnDownloadClicked();
        session.FinishCalls();
    }
    void ClickErase() {
        window.OnEraseClicked();
        session.FinishCalls();
    }

    // The first poll, with the logger attached: DownLoad and Erase Data become usable.
    void Connect() {
        Timer(1);
        ASSERT_TRUE(window.IsItemEnabled(kDownload));
    }

    // Timer-2 events until the window stops the timer.
    void RunSteps() {
        for (int i = 0; i < 1000 && window.IsTimerRunning(2); ++i) Timer(2);
        ASSERT_FALSE(window.IsTimerRunning(2));
    }

    void Download(std::vector<uint8_t> records) {
        device.records = std::move(records);
        ClickDownload();
        RunSteps();
    }

    // The status log, one entry per line; every line must end with "\r\n".
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        const QStringList parts = session.statusLog.split(QStringLiteral("\r\n"));
        EXPECT_TRUE(parts.last().isEmpty()) << "unterminated last line: " << parts.last().toStdString();
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) lines.push_back(parts[i].toStdString());
        return lines;
    }

    std::vector<std::string> DeviceCalls() const {
        std::vector<std::string> calls;
        for (const std::string &call : device.calls)
            if (call != "IsAttached") calls.push_back(call);
        return calls;
    }

    std::string Percent() const { return window.ItemText(kPercent).toStdString(); }

    FakeDevice device;
    LoggerSession session{device};
    QTemporaryDir exeFolder;
    std::optional<QString> chosenPath;
    std::vector<FileSaveRequest> saveRequests;
    std::vector<ShellRequest> shellRequests;
    struct Question {
        MessageBoxRequest request;
        std::vector<std::string> callsBefore;  // device calls made before it was asked
    };
    std::vector<Question> questions;
    bool eraseAnswer = true;  // Yes, unless a test says otherwise
    CDownLoadDlg window{session};
};
