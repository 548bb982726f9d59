// SPDX-License-Identifier: MIT
// The download window over a library that hangs in each call the window makes, in turn: it keeps
// handling clicks, skips its ticks, closes (Close is refused only while the logger erases, as
// ever), and once the call's limit ends it the window logs the failure and then no logger.
#include <QTest>
#include <functional>

#include "download/window/DownloadWindowFixture.h"
#include "support/CaseName.h"
#include "support/PostedClick.h"

namespace {

struct HungCall {
    const char *description;
    const char *operation;
    std::function<void(DownloadWindowTest &)> before;  // brings the window to the call
    std::function<void(CDownLoadDlg &)> start;         // what makes the call
    std::vector<std::string> lastLines;                // once the limit ended it, and one poll after
};

void PrintTo(const HungCall &call, std::ostream *out) { *out << call.description; }

class HungDownloadTest : public DownloadWindowTest, public testing::WithParamInterface<HungCall> {
protected:
    void Reach(const HungCall &call) {
        Connect();
        if (call.before) call.before(*this);
        device.hangIn = call.operation;
        call.start(window);
        device.WaitUntilHanging();
    }
};

const HungCall kCalls[] = {
    {"the attachment poll", "IsAttached", {}, [](CDownLoadDlg &w) { w.OnTimer(1); }, {"Connected", "Not Connected"}},
    {"the download's open",
     "Open",
     {},
     [](CDownLoadDlg &w) { w.OnDownloadClicked(); },
     {"Open Failed!", "Not Connected"}},
    {"the size query",
     "GetRecordSize",
     {},
     [](CDownLoadDlg &w) { w.OnDownloadClicked(); },
     {"Get record data size failed!", "Not Connected"}},
    {"a records read",
     "ReadRecords",
     [](DownloadWindowTest &t) {
         t.device.records = Records(600);
         t.ClickDownload();
     },
     [](CDownLoadDlg &w) { w.OnTimer(2); },
     {"Get record data failed!", "Not Connected"}},
    {"the close after a download",
     "Close",
     [](DownloadWindowTest &t) { t.ClickDownload(); },
     [](CDownLoadDlg &w) { w.OnTimer(2); },
     {"0 records downloaded", "Not Connected"}},
    {"the erase's open", "Open", {}, [](CDownLoadDlg &w) { w.OnEraseClicked(); }, {"Open Failed!", "Not Connected"}},
    {"the erase's start",
     "StartErase",
     {},
     [](CDownLoadDlg &w) { w.OnEraseClicked(); },
     {"Send erase record data operation failed!", "Not Connected"}},
    {"an erase poll",
     "EraseStatus",
     [](DownloadWindowTest &t) { t.ClickErase(); },
     [](CDownLoadDlg &w) { w.OnTimer(2); },
     {"Erase record data failed!", "Not Connected"}},
};

TEST_P(HungDownloadTest, TheWindowAnswersAndClosesWhileTheCallHangs) {
    const HungCall &call = GetParam();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Reach(call);
    const std::size_t callsMade = device.calls.size();
    const bool erasing = window.CurrentTransferMode() == TransferMode::Erasing;

    // One pass of the event loop handles what the window system delivered meanwhile.
    PostClick(window.Item(kHelp));
    QCoreApplication::processEvents();
    EXPECT_EQ(shellRequests.size(), 1u) << "Help opened its page";
    window.OnTimer(1);  // skipped, as are the steps: the last call has not answered
    window.OnTimer(2);
    EXPECT_EQ(device.calls.size(), callsMade);
    PostClick(window.Item(kClose));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.isVisible(), erasing) << "Close is refused only while the logger erases";

    device.ReleaseHang();
    session.FinishCalls();
    if (!erasing) {
        EXPECT_EQ(device.calls.back(), "Close") << "the close reached the logger once the call ended";
    }
    window.hide();
}

TEST_P(HungDownloadTest, TheCallsOutcomeOnceItsLimitEndsItIsNoLogger) {
    const HungCall &call = GetParam();
    Reach(call);
    device.ReleaseHang();
    session.FinishCalls();
    Timer(1);
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), call.lastLines);
    EXPECT_EQ(session.loggerConnected, 0);
    EXPECT_EQ(window.CurrentTransferMode(), TransferMode::Idle);
    EXPECT_TRUE(window.IsItemEnabled(kClose));
    EXPECT_FALSE(window.IsItemEnabled(kDownload));
}

INSTANTIATE_TEST_SUITE_P(EachCall, HungDownloadTest, testing::ValuesIn(kCalls),
                         [](const testing::TestParamInfo<HungCall> &info) { return CaseName(info.param.description); });

}  // namespace
