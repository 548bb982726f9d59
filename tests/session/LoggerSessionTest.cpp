// SPDX-License-Identifier: MIT
// The logger session against a scripted logger that hangs in one operation after another: the
// caller goes on at once, later calls wait their turn, and the hung call's answer comes once the
// library lets it go, with the library's reason.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "session/LoggerSession.h"
#include "support/FakeDevice.h"

namespace {

// One row per device operation, so a single test body can cover them all. The name does double
// duty: it tells the fake where to hang, and the expected failure reason is built from it as
// "Logger" plus the name, so it has to match both spellings.
struct Operation {
    const char *name;  // as the fake records it
    std::function<int64_t(Device &)> call;
    // Not the same value for all rows: Open fails with -1, and EraseStatus answers the character
    // '0', which as a number is 48, so its expected answer reads "EraseStatus=48".
    int64_t failed;  // what a call its time limit ended answers
};

// Buffers and records are locals inside the lambdas because the call runs after Ask has returned;
// a buffer on the asking side would have to outlive the hang.
const Operation kOperations[] = {
    {"IsAttached", [](Device &d) { return d.LoggerIsAttached(); }, 0},
    {"Open", [](Device &d) { return d.LoggerOpen(); }, -1},
    {"Close", [](Device &d) { return d.LoggerClose(); }, 0},
    {"GetRecordSize",
     [](Device &d) {
         uint32_t size = 0;
         return d.LoggerGetRecordSize(&size);
     },
     0},
    {"ReadRecords",
     [](Device &d) {
         uint8_t buffer[16];
         return d.LoggerReadRecords(buffer, 0, 16);
     },
     0},
    {"ReadCurrent",
     [](Device &d) {
         float values[4];
         return d.LoggerReadCurrent(values);
     },
     0},
    {"ReadConfig",
     [](Device &d) {
         LoggerConfigRecord c{};
         return d.LoggerReadConfig(&c);
     },
     0},
    {"WriteConfig",
     [](Device &d) {
         LoggerConfigRecord c{};
         return d.LoggerWriteConfig(&c);
     },
     0},
    {"StartErase", [](Device &d) { return d.LoggerStartErase(); }, 0},
    {"EraseStatus", [](Device &d) { return d.LoggerEraseStatus(); }, '0'},
};

TEST(LoggerSession, ACallHungInAnyOperationHoldsUpOnlyTheCallsAskedAfterIt) {
    // Device, session and answers are built anew for each row, so a library problem left by one
    // hang cannot colour the next.
    for (const Operation &operation : kOperations) {
        SCOPED_TRACE(operation.name);
        FakeDevice device;
        // Sixteen bytes, as many as the ReadRecords row asks for from offset 0.
        device.records.assign(16, 0x5A);
        device.hangIn = operation.name;
        LoggerSession session(device);
        QObject receiver;
        std::vector<std::string> answers;

        // The callback only appends, so the vector shows both whether an answer came and in which
        // order.
        session.Ask(&receiver, operation.call, [&](int64_t result) {
            answers.push_back(std::string(operation.name) + "=" + std::to_string(result));
        });
        // Without this wait the checks below could run before the call had started, and would then
        // pass without any hang.
        device.WaitUntilHanging();
        // The interface thread goes on: its own events are handled while the call hangs.
        bool eventHandled = false;
        // A zero timer fires on the next pass of the event loop, so it proves that the loop runs
        // rather than that time passes.
        QTimer::singleShot(0, &receiver, [&] { eventHandled = true; });
        QCoreApplication::processEvents();
        EXPECT_TRUE(eventHandled);
        EXPECT_TRUE(session.CallInFlight()) << "a tick now skips its work";
        // A call asked meanwhile waits its turn, never overtaking the hung one.
        session.Ask(
            &receiver, [](Device &d) { return d.LoggerIsAttached(); },
            [&](int32_t attached) { answers.push_back("then IsAttached=" + std::to_string(attached)); });
        QCoreApplication::processEvents();
        // Only the hung call has reached the device; the second is still queued in the session.
        EXPECT_EQ(device.calls.size(), 1u);
        EXPECT_TRUE(answers.empty());
        // The library counts as usable until the limit has ended the call, not from the moment it
        // stops answering.
        EXPECT_TRUE(session.LibraryProblem().Usable());

        // Letting the hang go plays the part of the time limit. FinishCalls then waits for both
        // calls and delivers their answers, so nothing is left pending when the locals go.
        device.ReleaseHang();
        session.FinishCalls();
        // For the Open row this is "Open=-1" and then "then IsAttached=0": the hung call answers
        // first, with its failure value.
        EXPECT_EQ(answers,
                  (std::vector<std::string>{std::string(operation.name) + "=" + std::to_string(operation.failed),
                                            "then IsAttached=0"}))
            << "no logger once the limit ended the call";
        EXPECT_EQ(EnglishReason(session.LibraryProblem()),
                  std::string("the Windows logger library did not answer Logger") + operation.name +
                      " within 30 s; it is stopped and will be started again");
        EXPECT_FALSE(session.CallInFlight());
    }
}

// Uses no FinishCalls, so the answer can only arrive through the ordinary event loop.
// WaitForMoreEvents sleeps until something is posted instead of spinning.
TEST(LoggerSession, AnswersComeOnTheInterfaceThreadThroughItsEventLoop) {
    FakeDevice device;
    LoggerSession session(device);
    QObject receiver;
    bool answered = false;
    session.Ask(
        &receiver, [](Device &d) { return d.LoggerIsAttached(); },
        [&](int32_t attached) {
            EXPECT_EQ(attached, 1);
            EXPECT_EQ(QThread::currentThread(), receiver.thread());
            answered = true;
        });
    while (!answered) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(session.CallInFlight());
}

// The flag lives outside the inner block, so a callback run by mistake would set a live variable
// and fail the check. No events are processed inside the block, so the answer cannot slip in
// before the receiver is destroyed.
TEST(LoggerSession, AnAnswerForAReceiverThatIsGoneIsDropped) {
    FakeDevice device;
    LoggerSession session(device);
    bool answered = false;
    {
        QObject receiver;
        session.Ask(
            &receiver, [](Device &d) { return d.LoggerIsAttached(); }, [&](int32_t) { answered = true; });
    }
    session.FinishCalls();
    EXPECT_FALSE(answered);
    EXPECT_EQ(device.calls, std::vector<std::string>{"IsAttached"}) << "the call itself is still made";
}

// There is no FinishCalls here either: the session's destructor alone has to see the sent call
// through. The device is declared outside the block because it must outlive the session and is
// inspected afterwards.
TEST(LoggerSession, CallsSentAsAWindowEndsReachTheLoggerBeforeTheSessionEnds) {
    FakeDevice device;
    {
        LoggerSession session(device);
        session.Send([](Device &d) { d.LoggerClose(); });
    }
    EXPECT_EQ(device.calls, std::vector<std::string>{"Close"});
}

}  // namespace
