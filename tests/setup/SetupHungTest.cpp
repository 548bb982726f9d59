// SPDX-License-Identifier: MIT
// The setup window over a library that hangs in each call the window makes, in turn: it keeps
// handling clicks, skips its polls, closes, and once the call's limit ends it the window shows
// what the failed call means and then no logger.
#include <QTest>
#include <functional>

#include "setup/SetupWindowFixture.h"
#include "support/CaseName.h"
#include "support/PostedClick.h"

using namespace setup_ids;

namespace {

struct HungCall {
    const char *description;
    const char *operation;
    std::function<void(SetupWindowTest &)> before;  // brings the window to the call
    std::function<void(CSetupDlg &)> start;         // what makes the call
    const char *message;                            // the last message once the call ended, if any
};

void PrintTo(const HungCall &call, std::ostream *out) { *out << call.description; }

class HungSetupTest : public SetupWindowTest, public testing::WithParamInterface<HungCall> {
protected:
    void Reach(const HungCall &call) {
        if (call.before) call.before(*this);
        device.hangIn = call.operation;
        call.start(window);
        device.WaitUntilHanging();
    }
};

void Opened(SetupWindowTest &test) { test.Open(); }

const HungCall kCalls[] = {
    {"the load's open", "Open", {}, [](CSetupDlg &w) { w.OnInitDialog(); }, nullptr},
    {"the load's read", "ReadConfig", {}, [](CSetupDlg &w) { w.OnInitDialog(); }, nullptr},
    {"the load's close", "Close", {}, [](CSetupDlg &w) { w.OnInitDialog(); }, nullptr},
    {"the attachment poll", "IsAttached", Opened, [](CSetupDlg &w) { w.OnTimer(1); }, nullptr},
    {"the save's open", "Open", Opened, [](CSetupDlg &w) { w.OnSaveClicked(); }, "Open failed!"},
    {"the save's write", "WriteConfig", Opened, [](CSetupDlg &w) { w.OnSaveClicked(); },
     "Save configuration information failed!"},
    {"the close after a save", "Close",
     [](SetupWindowTest &t) {
         t.Open();
         t.Click(kSave);
     },
     [](CSetupDlg &w) { w.OnTimer(3); }, "Save Configuration Information Success!"},
};

TEST_P(HungSetupTest, TheWindowAnswersAndClosesWhileTheCallHangs) {
    const HungCall &call = GetParam();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Reach(call);
    const std::size_t callsMade = device.calls.size();

    // One pass of the event loop handles what the window system delivered meanwhile.
    PostClick(window.Item(kHelp));
    QCoreApplication::processEvents();
    EXPECT_EQ(shellRequests.size(), 1u) << "Help opened its page";
    window.OnTimer(1);  // skipped: the last call has not answered
    EXPECT_EQ(device.calls.size(), callsMade);
    PostClick(window.Item(kClose));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());

    device.ReleaseHang();
    session.FinishCalls();
    if (std::string(call.operation) != "Close") {  // a close its limit ended leaves the fake open
        EXPECT_FALSE(device.isOpen) << "what the window's calls opened is closed once they end";
    }
}

TEST_P(HungSetupTest, TheCallsOutcomeOnceItsLimitEndsItIsNoLogger) {
    const HungCall &call = GetParam();
    Reach(call);
    device.ReleaseHang();
    session.FinishCalls();
    if (call.message) {
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().request.text.toStdString(), call.message);
    }
    Timer(1);
    EXPECT_EQ(session.loggerConnected, 0);
    EXPECT_EQ(Text(kProduct), " ");
    EXPECT_FALSE(window.IsItemEnabled(kSave));
    EXPECT_TRUE(window.IsItemEnabled(kClose));
}

INSTANTIATE_TEST_SUITE_P(EachCall, HungSetupTest, testing::ValuesIn(kCalls),
                         [](const testing::TestParamInfo<HungCall> &info) { return CaseName(info.param.description); });

}  // namespace
