// SPDX-License-Identifier: MIT
// The main window over real library files that cannot be used, in French: the reason the device
// layer gives is worded in the window's language, not only the sentence around it.
#include <QTemporaryDir>
#include <unistd.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MainWindowTemplate.h"
#include "app/QM471Dlg.h"
#include "device/LibraryDevice.h"
#include "platform/ExeFolder.h"
#include "platform/Language.h"
#include "platform/StringTable.h"
#include "session/LoggerSession.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"

namespace {

using namespace main_ids;

// The window's sentence around the reason; the expected text in each case is this followed by the
// reason.
const QString kFrenchFrame =
    QStringLiteral("La biblioth\u00E8que de l'enregistreur ne peut pas \u00EAtre utilis\u00E9e : ");

TEST(LibraryReason, TheFrenchWindowWordsTheLibrarysOwnReasonInFrench) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SetExeFolderForTesting(folder.path() + QLatin1Char('/'));
    // Requests to start another program are swallowed, so the window under test launches nothing.
    SetShellHandlerForTesting([](const ShellRequest &) {});
    std::vector<MessageBoxRequest> boxes;
    SetMessageBoxHandlerForTesting([&boxes](const MessageBoxRequest &request) { boxes.push_back(request); });
    const std::string missing = folder.filePath(QStringLiteral("RH_Temp.so")).toStdString();
    const std::string notALogger = TEST_LIBRARY_DIR "/libtest_not_a_logger.so";
    const std::string systemDll = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/version.dll";
    // A file absent from the fresh temporary folder, a library that is there but offers no logger
    // operation, and a Windows DLL in the same position, which takes the way through wine.
    const struct {
        std::string path;
        QString reason;
    } cases[] = {
        {missing, QStringLiteral("la biblioth\u00E8que de l'enregistreur %1 n'existe pas").arg(QString::fromStdString(missing))},
        {notALogger, QStringLiteral("la biblioth\u00E8que %1 n'est pas une biblioth\u00E8que d'enregistreur : elle "
                                    "n'offre aucune des dix op\u00E9rations de l'enregistreur")
                         .arg(QString::fromStdString(notALogger))},
        {systemDll, QStringLiteral("la biblioth\u00E8que %1 n'est pas une biblioth\u00E8que d'enregistreur : elle "
                                   "n'offre aucune des dix op\u00E9rations de l'enregistreur")
                        .arg(QString::fromStdString(systemDll))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        if (c.path == systemDll && ::access(systemDll.c_str(), R_OK) != 0) continue;  // wine is not installed
        boxes.clear();
        // French is in force before the device and the window are made, and is then chosen again
        // through the window's own list, as a user would.
        languageIndex = 1;
        SetInterfaceLanguage(kLanguageFrench);
        // What the constructor prints on stderr about the unusable library is caught and dropped.
        testing::internal::CaptureStderr();
        LibraryDevice device(c.path);
        testing::internal::GetCapturedStderr();
        LoggerSession session(device);
        CQM471Dlg window(session);
        window.OnInitDialog();
        window.SetComboSelection(kLanguage, 1);
        window.OnLanguageChanged();
        window.OnTimer(1);
        // The device calls begun by the tick can answer after OnTimer has returned, so they are
        // finished before the status is read.
        session.FinishCalls();
        EXPECT_EQ(window.ItemText(kStatus), QStringLiteral("Pas de connexion"));
        EXPECT_EQ(window.Item(kStatus)->toolTip(), kFrenchFrame + c.reason);
        // Stops here unless there is exactly one box, as the next line reads the first. That line
        // compares only the beginning, so the message may go on after the reason.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith(kFrenchFrame + c.reason)) << boxes[0].text.toStdString();
    }
    // The box handler refers to the local `boxes`, so it is taken out before the list goes; the
    // shell handler and folder are put back for later tests.
    SetMessageBoxHandlerForTesting({});
    SetShellHandlerForTesting({});
    SetExeFolderForTesting({});
}

}  // namespace
