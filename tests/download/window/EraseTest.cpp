// SPDX-License-Identifier: MIT
// Erasing the logger through the window: the start, the progress replies, the end.
#include "download/window/DownloadWindowFixture.h"

namespace {

using Calls = std::vector<std::string>;
using EraseTest = DownloadWindowTest;

TEST_F(EraseTest, ProgressMovesSevenPointsPerReplyHoldsAt100AndFinishes) {
    Connect();
    // Fifteen '1' replies at 7 points each would reach 105. The fourteenth gives 98 and the
    // fifteenth is held at 100, so one more than fits is needed to see the cap. The '3' then ends
    // the erase.
    device.eraseReplies = std::deque<char>(15, '1');
    device.eraseReplies.push_back('3');

    ClickErase();
    EXPECT_EQ(window.CurrentTransferMode(), TransferMode::Erasing);
    EXPECT_TRUE(window.IsTimerRunning(2));
    for (int id : {kDownload, kErase, kClose}) EXPECT_FALSE(window.IsItemEnabled(id)) << id;
    EXPECT_TRUE(window.IsItemEnabled(kHelp));

    std::vector<int> positions;
    std::vector<std::string> labels;
    // Each timer-2 event takes one reply, and Timer() waits for the device's answer, so the bar
    // and label read here already reflect it.
    for (int reply = 0; reply < 15; ++reply) {
        Timer(2);
        positions.push_back(window.ProgressPos(kProgress));
        labels.push_back(Percent());
    }
    EXPECT_EQ(positions, (std::vector<int>{7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 91, 98, 100}));
    EXPECT_EQ(labels.front(), "7%");
    EXPECT_EQ(labels[13], "98%");
    EXPECT_EQ(labels.back(), "100%");
    // A full bar does not end the erase: the timer runs on until the logger replies '3'.
    EXPECT_TRUE(window.IsTimerRunning(2));

    Timer(2);
    EXPECT_EQ(Percent(), "100%");
    EXPECT_EQ(Lines(), (Calls{"Connected", "Erasing record data....", "Erase finish!"}));
    Calls expectedCalls{"Open", "StartErase"};
    // Fifteen replies of '1' and the final '3' make 16 status calls. Close comes only after the
    // last of them, so the logger stays open for the whole erase. DeviceCalls() leaves out the
    // IsAttached polls.
    expectedCalls.insert(expectedCalls.end(), 16, "EraseStatus");
    expectedCalls.push_back("Close");
    EXPECT_EQ(DeviceCalls(), expectedCalls);
    EXPECT_EQ(window.CurrentTransferMode(), TransferMode::Idle);
    EXPECT_FALSE(window.IsTimerRunning(2));
    for (int id : {kDownload, kErase, kClose}) EXPECT_TRUE(window.IsItemEnabled(id)) << id;
}

TEST_F(EraseTest, ReplyOtherThanOneOrThreeFailsWithTheBarWhereItWas) {
    // '2', a zero byte and an arbitrary letter must all end the same way: whatever is neither '1'
    // nor '3' counts as a failure. The trace prints the code as a number, since '\0' has no
    // visible form.
    for (char failure : {'2', '\0', 'x'}) {
        SCOPED_TRACE(static_cast<int>(failure));
        window.OnInitDialog();
        Connect();
        device.eraseReplies = {'1', '1', failure};
        ClickErase();
        Timer(2);
        Timer(2);
        Timer(2);

        // Two replies of '1' bring the bar to 2 * 7 = 14, and the failing third must neither
        // advance nor reset it.
        EXPECT_EQ(window.ProgressPos(kProgress), 14);
        EXPECT_EQ(Percent(), "14%");
        EXPECT_EQ(Lines(), (Calls{"Connected", "Erasing record data....", "Erase record data failed!"}));
        EXPECT_FALSE(device.isOpen);
        EXPECT_FALSE(window.IsTimerRunning(2));
        for (int id : {kDownload, kErase, kClose}) EXPECT_TRUE(window.IsItemEnabled(id)) << id;
    }
}

// One way for an erase to be refused: what the device answers to Open and StartErase, then the log
// line and device calls expected from it.
struct RefusedErase {
    const char *name;
    int32_t openResult;
    int32_t startEraseResult;
    std::string line;
    Calls calls;
};

// An erase that does not start leaves only its line: the bar is reset, the label is not, and the
// buttons and timers stay as they were.
TEST_F(EraseTest, EraseThatCannotStartLogsOneLine) {
    // When Open fails, neither StartErase nor Close may follow. When StartErase is refused the
    // logger is already open, so Close is still due.
    const RefusedErase cases[] = {
        {"open fails", -1, 1, "Open Failed!", {"Open"}},
        {"start refused", 0, 0, "Send erase record data operation failed!", {"Open", "StartErase", "Close"}},
    };
    for (const RefusedErase &c : cases) {
        SCOPED_TRACE(c.name);
        window.OnInitDialog();
        Connect();
        // The device's call list outlives OnInitDialog, so the previous case's calls would
        // otherwise be compared too.
        device.calls.clear();
        device.openResult = c.openResult;
        device.startEraseResult = c.startEraseResult;
        // Both start at 100 to tell the two apart: the bar must drop to 0 while the label keeps
        // its text. Starting from 0, the bar check would pass without any reset.
        window.SetProgressPos(kProgress, 100);
        window.SetItemText(kPercent, "100%");

        ClickErase();

        EXPECT_EQ(DeviceCalls(), c.calls);
        EXPECT_EQ(Lines(), (Calls{"Connected", c.line}));
        EXPECT_EQ(window.ProgressPos(kProgress), 0);
        EXPECT_EQ(Percent(), "100%");
        EXPECT_FALSE(device.isOpen);
        EXPECT_EQ(window.CurrentTransferMode(), TransferMode::Idle);
        EXPECT_FALSE(window.IsTimerRunning(2));
        for (int id : {kDownload, kErase, kClose}) EXPECT_TRUE(window.IsItemEnabled(id)) << id;
    }
}

// The question comes before any logger call; No leaves everything as it was, Yes runs the erase
// as it always ran.
TEST_F(EraseTest, EraseAsksFirstInTheLanguageAndNoTouchesNothing) {
    const struct {
        int language;
        const char *question, *caption;
    } languages[] = {
        {0, "Erase all records in the logger? Records not yet downloaded will be lost.", "Erase Data"},
        {1, "Effacer tous les enregistrements du data logger ? Ceux qui n'ont pas \u00E9t\u00E9 t\u00E9l\u00E9charg\u00E9s "
            "seront perdus.",
         "Effacer donn\u00E9es"},
    };
    for (const auto &l : languages) {
        SCOPED_TRACE(l.language);
        SetLanguage(l.language);
        window.OnInitDialog();
        Connect();
        device.calls.clear();
        questions.clear();
        window.SetProgressPos(kProgress, 100);
        const QString logBefore = session.statusLog;

        eraseAnswer = false;
        ClickErase();
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].request.text.toStdString(), l.question);
        EXPECT_EQ(questions[0].request.caption.toStdString(), l.caption);
        EXPECT_EQ(questions[0].request.owner, &window);
        // The question handler copies the device calls at the moment it is asked, so this checks
        // the order, which the final call list alone could not show.
        EXPECT_TRUE(questions[0].callsBefore.empty());
        EXPECT_TRUE(DeviceCalls().empty());
        EXPECT_EQ(session.statusLog, logBefore);
        // The bar is reset only once the user has agreed, so a No leaves the 100 set above.
        EXPECT_EQ(window.ProgressPos(kProgress), 100);
        EXPECT_EQ(window.CurrentTransferMode(), TransferMode::Idle);
        for (int id : {kDownload, kErase, kClose}) EXPECT_TRUE(window.IsItemEnabled(id)) << id;

        eraseAnswer = true;
        ClickErase();
        // Still empty at the second question, because the No before it made no device call.
        EXPECT_TRUE(questions[1].callsBefore.empty());
        // No EraseStatus yet: the click only starts the erase, and polling waits for timer 2.
        EXPECT_EQ(DeviceCalls(), (Calls{"Open", "StartErase"}));
        EXPECT_EQ(window.CurrentTransferMode(), TransferMode::Erasing);
        // One step must end this erase and close the logger before the next language opens the
        // window again.
        Timer(2);
        EXPECT_FALSE(device.isOpen);
    }
}

}  // namespace
