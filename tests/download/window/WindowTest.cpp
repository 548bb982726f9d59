// SPDX-License-Identifier: MIT
// The window itself: its texts in each language, attachment polling, the log, Help and closing.
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "download/window/DownloadWindowFixture.h"

namespace {

using Calls = std::vector<std::string>;
using WindowTest = DownloadWindowTest;

struct LanguageCase {
    int index;
    std::string title, group, help, download, erase, close;
    Calls log;  // a download of 2 records, an erase, then a download of an empty logger
};

// Each log has 11 lines in the same order. The empty download adds no save line, and its French
// closing line carries no number where the English one says 0. The double spaces after the file
// name are part of the text.
const LanguageCase kLanguages[] = {
    {0,
     "DownLoad",
     "Detailed Status",
     "Help",
     "DownLoad",
     "Erase Data",
     "Close",
     {"Connected", "Downloading record data.....", "Save file run.dat  Success!", "Download finish!",
      "2 records downloaded.", "Erasing record data....", "Erase finish!", "Downloading record data.....",
      "Download finish!", "0 records downloaded", "Not Connected"}},
    {1,
     "Télécharger",
     "Détail",
     "Aide",
     "Télécharger",
     "Effacer données",
     "Fermer",
     {"Connecté", "Transfert des données en cours...", "Enregistrer le fichier run.dat  succès!", "Transfert terminé",
      "2 enregistrements téléchargés", "Effacer les données enregistrées...", "Effacement terminé",
      "Transfert des données en cours...", "Transfert terminé", "données transférées", "Pas de connexion"}},
};

TEST_F(WindowTest, OpensWithItsTextsInTheLanguageAndAnEmptyLog) {
    for (const LanguageCase &c : kLanguages) {
        SCOPED_TRACE(c.index);
        SetLanguage(c.index);
        // Leftovers of an earlier opening are planted in the log, the connection flag and the bar,
        // so the checks below fail if opening does not reset them.
        session.statusLog = "left from the last opening\r\n";
        session.loggerConnected = 1;
        window.SetProgressPos(kProgress, 55);
        window.OnInitDialog();

        EXPECT_EQ(window.Title().toStdString(), c.title);
        EXPECT_EQ(window.ItemText(kStatusGroup).toStdString(), c.group);
        EXPECT_EQ(window.ItemText(kHelp).toStdString(), c.help);
        EXPECT_EQ(window.ItemText(kDownload).toStdString(), c.download);
        EXPECT_EQ(window.ItemText(kErase).toStdString(), c.erase);
        EXPECT_EQ(window.ItemText(kClose).toStdString(), c.close);
        EXPECT_TRUE(session.statusLog.isEmpty());
        EXPECT_TRUE(window.ItemText(kStatusLog).isEmpty());
        EXPECT_EQ(window.ProgressPos(kProgress), 0);
        EXPECT_EQ(Percent(), "0%");
        EXPECT_EQ(session.loggerConnected, 0);
        // The buttons start disabled although the flag said connected before the opening. A poll
        // must first find the logger.
        EXPECT_FALSE(window.IsItemEnabled(kDownload));
        EXPECT_FALSE(window.IsItemEnabled(kErase));
        EXPECT_TRUE(window.IsItemEnabled(kClose));
        EXPECT_TRUE(window.IsItemEnabled(kHelp));
        // Timer 1 polls for the logger from the moment the window opens. Timer 2 drives the steps
        // of a transfer and must not run before one starts.
        EXPECT_TRUE(window.IsTimerRunning(1));
        EXPECT_FALSE(window.IsTimerRunning(2));
    }
}

// The exact lines a user reads.
TEST_F(WindowTest, LogReadsTheSameStoryInEachLanguage) {
    for (const LanguageCase &c : kLanguages) {
        SCOPED_TRACE(c.index);
        SetLanguage(c.index);
        window.OnInitDialog();
        window.show();  // the log's scrolling depends on the size the edit really has
        Connect();
        Download(Records(2));
        ClickErase();
        // One tick is enough here: the poll reports the erase as ended, which frees the window for
        // the next download.
        Timer(2);
        device.records.clear();
        ClickDownload();
        RunSteps();
        device.attached = 0;
        Timer(1);
        // Plugged in again for the next language, which goes through the same window and device.
        device.attached = 1;

        EXPECT_EQ(Lines(), c.log);
        // The session keeps its lines with CR LF, while the edit gives its text back with LF
        // alone. The replacement works on a copy and leaves the session's log as it is.
        EXPECT_EQ(window.ItemText(kStatusLog), QString(session.statusLog).replace("\r\n", "\n"));
        window.hide();
    }
}

TEST_F(WindowTest, PollingLogsOneLinePerChangeOfAttachment) {
    // The rows build on one another: each poll starts from the state the row before left. The
    // repeated rows show that an unchanged answer adds no line.
    const struct {
        int32_t attached;
        Calls log;
        bool buttons;
    } polls[] = {
        {1, {"Connected"}, true},
        {1, {"Connected"}, true},
        {0, {"Connected", "Not Connected"}, false},
        {0, {"Connected", "Not Connected"}, false},
        {1, {"Connected", "Not Connected", "Connected"}, true},
    };
    for (const auto &poll : polls) {
        device.attached = poll.attached;
        Timer(1);
        EXPECT_EQ(Lines(), poll.log);
        EXPECT_EQ(session.loggerConnected, poll.attached);
        EXPECT_EQ(window.IsItemEnabled(kDownload), poll.buttons);
        EXPECT_EQ(window.IsItemEnabled(kErase), poll.buttons);
    }
    // Polling must not open the logger or start any transfer.
    EXPECT_TRUE(DeviceCalls().empty());
}

// A download outlives an unplugged logger until a read fails, and then re-enables the buttons
// whatever the attachment.
TEST_F(WindowTest, UnpluggingDuringADownloadEndsItAtTheFailedRead) {
    Connect();
    device.records = Records(1250);
    ClickDownload();
    Timer(2);
    device.attached = 0;
    device.records.resize(8192);  // nothing more to read
    device.readReplies = {0};
    // The poll comes before the step on purpose. It logs the missing logger while the transfer is
    // still running, and only the failed read after it ends the download.
    Timer(1);
    Timer(2);

    EXPECT_EQ(Lines(), (Calls{"Connected", "Downloading record data.....", "Not Connected", "Get record data failed!"}));
    EXPECT_FALSE(device.isOpen);
    EXPECT_TRUE(window.IsItemEnabled(kDownload));
}

TEST_F(WindowTest, NewestLineIsInViewAndAShortLogIsNotScrolled) {
    window.show();
    const auto *edit = qobject_cast<QPlainTextEdit *>(window.Item(kStatusLog));
    ASSERT_NE(edit, nullptr);
    for (int i = 0; i < 3; ++i) window.AppendStatusLine(TextId::kConnected);
    EXPECT_EQ(edit->verticalScrollBar()->value(), 0) << "every line fits: the first stays in view";

    // The texts alternate and the last index, 29, is odd, so the newest line is "Connected".
    for (int i = 0; i < 30; ++i) window.AppendStatusLine(i % 2 ? TextId::kConnected : TextId::kNotConnected);
    // Each line in the log ends with a line break, so the document's last block is empty and the
    // newest line is the block before it.
    QTextCursor last(edit->document()->lastBlock().previous());
    EXPECT_EQ(last.block().text(), QStringLiteral("Connected"));
    // Shows that the log has outgrown the view. Otherwise the newest line would be visible without
    // any scrolling and the next check would prove nothing.
    EXPECT_GT(edit->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(edit->viewport()->rect().contains(edit->cursorRect(last))) << "the newest line is in view";
    window.hide();
}

TEST_F(WindowTest, HelpOpensTheDocumentOfTheLanguage) {
    // Indexes 2 and -1 have no help document, one past the last language and one before the first.
    // Help must then open nothing at all.
    const std::pair<int, QString> cases[] = {{0, "help/en/download.html"}, {1, "help/fr/download.html"}, {2, {}}, {-1, {}}};
    for (const auto &[index, document] : cases) {
        SCOPED_TRACE(index);
        shellRequests.clear();
        languageIndex = index;
        window.OnHelpClicked();
        if (document.isEmpty()) {
            EXPECT_TRUE(shellRequests.empty());
            continue;
        }
        ASSERT_EQ(shellRequests.size(), 1u);
        EXPECT_EQ(shellRequests[0].kind, ShellRequest::Kind::OpenDocument);
        EXPECT_EQ(shellRequests[0].path, ExeFolder() + document);
        EXPECT_TRUE(shellRequests[0].arguments.isEmpty());
    }
}

// Esc and the close box are the Close button: refused while the logger erases, Close otherwise.
TEST_F(WindowTest, EscAndCloseBoxActAsCloseExceptWhileErasing) {
    const std::pair<const char *, std::function<void(QDialog &)>> ways[] = {
        {"Esc",
         [](QDialog &dialog) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             // The event is delivered directly and handled before the call returns, so the result
             // can be checked without running the event loop.
             QApplication::sendEvent(&dialog, &esc);
         }},
        {"close box", [](QDialog &dialog) { dialog.close(); }},
    };
    for (const auto &[name, closeWindow] : ways) {
        SCOPED_TRACE(name);
        bool ended = false;
        const auto connection = QObject::connect(&window, &QDialog::finished, [&ended] { ended = true; });
        window.OnInitDialog();
        window.show();
        Connect();
        // The first erase poll gets '1', which means the logger is still busy. The window is thus
        // caught in the middle of an erase when it is asked to close.
        device.eraseReplies = {'1'};
        ClickErase();
        Timer(2);

        closeWindow(window);
        EXPECT_FALSE(ended);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(device.isOpen);
        // A refused close must leave both timers running. Without timer 2 the erase would never be
        // seen to end, and the window would stay locked.
        EXPECT_TRUE(window.IsTimerRunning(1));
        EXPECT_TRUE(window.IsTimerRunning(2));

        Timer(2);  // '3': the erase ends
        closeWindow(window);
        session.FinishCalls();  // the close it sent
        EXPECT_TRUE(ended);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(DeviceCalls().back(), "Close");
        EXPECT_FALSE(window.IsTimerRunning(1));
        // The handler refers to this pass's own variable. Left connected, it would write to a
        // variable that no longer exists when the next pass closes the window.
        QObject::disconnect(connection);
    }
}

}  // namespace
