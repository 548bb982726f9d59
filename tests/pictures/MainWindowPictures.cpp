// SPDX-License-Identifier: MIT
#include <QMessageBox>

#include "app/MainWindowFixture.h"
#include "pictures/Picture.h"
#include "ui/MessageBox.h"

namespace {

using MainWindowPictures = MainWindowTest;

// Brings the main window into a chosen state through a fake logger and saves a picture of it in
// each language. Every pass writes the language setting before Start, then changes the fake device
// and calls Tick, so that the window itself moves to the new state. The hang is the exception:
// there the timer handler is called directly and the picture is taken while the device call is
// still stuck. Tests that replace the message box handler put the default back at their end.
TEST_F(MainWindowPictures, ConnectedAndNotInBothLanguages) {
    device.current[0] = 36.6f;
    device.current[1] = 45.67f;
    device.current[3] = 0.5f;
    for (const int language : {0, 1}) {
        const QString name = language == 0 ? QStringLiteral("english") : QStringLiteral("french");
        WriteSetting("LoggerLanguage", language == 0 ? "0" : "1");
        session.loggerConnected = 0;  // each picture from a fresh start, as the program draws it
        session.deviceState = 0;
        device.attached = 0;
        Start();
        Tick();
        // Checked before the picture, so a window in the wrong state is not saved under this name.
        ASSERT_EQ(session.loggerConnected, 0);
        SavePicture(*window, QStringLiteral("main-%1-not-connected").arg(name));
        device.attached = 1;
        // Changing the fake device alone leaves the session as it was; this tick is what takes
        // loggerConnected from 0 to 1.
        Tick();
        ASSERT_EQ(session.loggerConnected, 1);
        SavePicture(*window, QStringLiteral("main-%1-connected").arg(name));
    }
}

// While the library starts, and while it hangs in a call after a reading was shown.
TEST_F(MainWindowPictures, StartingAndHungInBothLanguages) {
    SetMessageBoxHandlerForTesting([](const MessageBoxRequest &) {});  // the hang's reason, once ended
    for (const int language : {0, 1}) {
        const QString name = language == 0 ? QStringLiteral("english") : QStringLiteral("french");
        WriteSetting("LoggerLanguage", language == 0 ? "0" : "1");
        // The test framework has already run this once before the test body; running it again
        // gives each language a newly prepared fixture.
        SetUp();
        device.attached = 0;
        device.starting = true;
        Start();
        Tick();
        SavePicture(*window, QStringLiteral("main-%1-starting").arg(name));
        device.attached = 1;
        device.starting = false;
        Tick();
        device.hangIn = "IsAttached";
        window->OnTimer(1);
        // The picture has to wait until the call is really stuck, or it could show the window
        // before the hang.
        device.WaitUntilHanging();
        SavePicture(*window, QStringLiteral("main-%1-hung").arg(name));
        // The hang is released first, so that the outstanding call can end when the session
        // finishes its calls.
        device.ReleaseHang();
        session.FinishCalls();
    }
    SetMessageBoxHandlerForTesting({});
}

// A library that cannot be used: the message the window shows once, as the program draws it.
TEST_F(MainWindowPictures, LibraryProblemInBothLanguages) {
    std::optional<MessageBoxRequest> told;
    SetMessageBoxHandlerForTesting([&told](const MessageBoxRequest &request) { told = request; });
    for (const int language : {0, 1}) {
        WriteSetting("LoggerLanguage", language == 0 ? "0" : "1");
        SetUp();
        // Emptied on each pass, so the message caught for the first language cannot satisfy the
        // check for the second.
        told.reset();
        device.attached = 0;
        device.problem = LibraryStatus::InCall(LibraryProblem::kCrashed, "LoggerOpen", 0xC0000005);
        Start();
        Tick();
        ASSERT_TRUE(told.has_value());
        ASSERT_EQ(told->icon, MessageIcon::Warning);
        // The handler took the request in place of a visible box, so one is built here from the
        // caught caption and text. It is opened with show, not exec, which would block the test
        // waiting for an answer.
        QMessageBox box(QMessageBox::Warning, told->caption, told->text, QMessageBox::Ok, window.get());
        box.show();
        SavePicture(box, language == 0 ? QStringLiteral("main-english-library-problem")
                                       : QStringLiteral("main-french-library-problem"));
    }
    // The handler holds a reference to a local variable of this test, so it must be gone before
    // the test returns.
    SetMessageBoxHandlerForTesting({});
}

}  // namespace
