// SPDX-License-Identifier: MIT
// The demo logger's memory downloaded through the download window, over the real loader and the
// emulated logger library driven by qm471-emu: the starting point of every end-to-end test that
// needs a real download.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <vector>

#include "device/LibraryDevice.h"
#include "download/DownLoadDlg.h"
#include "platform/ExeFolder.h"
#include "platform/StringTable.h"
#include "support/EmuTool.h"
#include "ui/FileSaveDialog.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"

class EmulatedDownloadTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(state.isValid() && files.isValid());
        qputenv("QM471_EMU_STATE", state.path().toUtf8());
        SetExeFolderForTesting(files.path() + QLatin1Char('/'));
        ASSERT_TRUE(QDir(files.path()).mkpath(QStringLiteral("data")));
        chosenPath = files.path() + QStringLiteral("/data/demo.dat");
        SetFileSaveHandlerForTesting([this](const FileSaveRequest &) { return chosenPath; });
        SetShellHandlerForTesting([this](const ShellRequest &request) { started.push_back(request); });
        SetQuestionHandlerForTesting([](const MessageBoxRequest &) { return true; });  // erase: Yes
        SetInterfaceLanguage(kLanguageEnglishUK);
        ASSERT_TRUE(device.IsLoaded());
        Emu({"clock", "freeze", "1797235200"});  // no record falls due while the test runs
        Emu({"reset"});
    }
    void TearDown() override {
        SetFileSaveHandlerForTesting({});
        SetShellHandlerForTesting({});
        SetQuestionHandlerForTesting({});
        SetExeFolderForTesting({});
        session.LoggerConfig = {};
        qunsetenv("QM471_EMU_STATE");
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

    // The configuration as the main window reads it at first contact, then the window opened.
    void OpenWindow() {
        ASSERT_NE(device.LoggerOpen(), -1);
        ASSERT_NE(device.LoggerReadConfig(&session.LoggerConfig), 0);
        device.LoggerClose();
        window.OnInitDialog();
        Timer(1);
    }

    // Runs the window's step timer until the transfer or erase it started has finished.
    void RunSteps() {
        for (int i = 0; i < 10000 && window.IsTimerRunning(2); ++i) Timer(2);
        ASSERT_FALSE(window.IsTimerRunning(2));
    }

    // Downloads the logger's memory into chosenPath.
    void Download() {
        ClickDownload();
        RunSteps();
    }

    QTemporaryDir state;
    QTemporaryDir files;
    LibraryDevice device{QM471_EXE_FOLDER "libRH_Temp.so"};
    LoggerSession session{device};
    QString chosenPath;
    std::vector<ShellRequest> started;
    CDownLoadDlg window{session};
};
