// SPDX-License-Identifier: MIT
// The main window over a library that hangs in each of the calls a live-readings tick makes: the
// window keeps handling clicks, skips its ticks, closes, and once the call's limit ends it shows no
// logger, with the reason.
#include <QTest>

#include "app/MainWindowFixture.h"
#include "support/PostedClick.h"
#include "ui/MessageBox.h"

namespace {

using HungLibraryTest = MainWindowTest;

TEST_F(HungLibraryTest, EachCallOfATickHangingLeavesTheWindowAnsweringAndClosable) {
    std::vector<MessageBoxRequest> boxes;
    SetMessageBoxHandlerForTesting([&boxes](const MessageBoxRequest &request) { boxes.push_back(request); });
    for (const char *operation : {"IsAttached", "Open", "ReadConfig", "Close", "ReadCurrent"}) {
        SCOPED_TRACE(operation);
        SetUp();
        device.hangIn = operation;
        Start();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->OnTimer(1);
        device.WaitUntilHanging();
        const std::size_t callsMade = device.calls.size();

        // One pass of the event loop handles a click the window system delivered meanwhile.
        PostClick(window->Item(kChart));
        QCoreApplication::processEvents();
        EXPECT_EQ(shell.size(), 1u) << "the chart program was started";
        window->OnTimer(1);  // skipped: the last call has not answered
        EXPECT_EQ(device.calls.size(), callsMade);
        window->close();
        EXPECT_FALSE(window->isVisible());

        device.ReleaseHang();
        session.FinishCalls();
        Tick();  // a failed reading leaves "Connected" for one tick (the no-reading display)
        EXPECT_EQ(session.loggerConnected, 0);
        EXPECT_EQ(window->ItemText(kStatus), QStringLiteral("Not Connected"));
        EXPECT_EQ(window->Item(kStatus)->toolTip(),
                  QStringLiteral("The logger library cannot be used: the Windows logger library did not answer "
                                 "Logger%1 within 30 s; it is stopped and will be started again")
                      .arg(QString::fromLatin1(operation)));
        ASSERT_EQ(boxes.size(), 1u) << "and once in a message";
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("did not answer")));
        shell.clear();
        boxes.clear();
    }
    SetMessageBoxHandlerForTesting({});
}

}  // namespace
