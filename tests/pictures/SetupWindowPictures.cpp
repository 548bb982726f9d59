// SPDX-License-Identifier: MIT
#include "setup/SetupWindowFixture.h"
#include "pictures/Picture.h"

namespace {

using SetupWindowPictures = SetupWindowTest;

// Pictures the setup dialog with a logger, without one, while the library starts, and during and
// after a hang. Each pass sets the interface language before it builds its dialog, then steers the
// fake device and the session the fixture shares with it. OnInitDialog and OnTimer set device
// calls going, and FinishCalls lets them complete before a picture, except where the stuck call is
// itself the subject.
TEST_F(SetupWindowPictures, ConnectedAndNotInBothLanguages) {
    for (const int language : {kLanguageEnglishUK, kLanguageFrench}) {
        const QString name = language == kLanguageEnglishUK ? QStringLiteral("en") : QStringLiteral("fr");
        SetInterfaceLanguage(language);
        session.loggerConnected = 1;
        device.attached = 1;
        CSetupDlg opened(session);
        opened.OnInitDialog();
        session.FinishCalls();
        opened.show();
        SavePicture(opened, QStringLiteral("setup-%1-connected").arg(name));
        device.attached = 0;
        // The dialog learns of the removed logger through its timer handler; the check below
        // confirms that the session followed.
        opened.OnTimer(1);
        session.FinishCalls();
        ASSERT_EQ(session.loggerConnected, 0);
        SavePicture(opened, QStringLiteral("setup-%1-disconnected").arg(name));
        opened.hide();
    }
}

// While the library starts (no logger yet), and hung in the load as the window opens.
TEST_F(SetupWindowPictures, StartingAndHungInBothLanguages) {
    for (const int language : {kLanguageEnglishUK, kLanguageFrench}) {
        const QString name = language == kLanguageEnglishUK ? QStringLiteral("en") : QStringLiteral("fr");
        SetInterfaceLanguage(language);
        session.loggerConnected = 0;
        device.attached = 0;
        device.starting = true;
        device.openResult = -1;  // nothing answers until the library has started
        CSetupDlg opened(session);
        opened.OnInitDialog();
        session.FinishCalls();
        opened.show();
        SavePicture(opened, QStringLiteral("setup-%1-starting").arg(name));
        opened.hide();
        session.loggerConnected = 1;  // as the main window left it
        device.attached = 1;
        device.starting = false;
        device.openResult = 0;
        // Set before the dialog is initialised again, so that the load this begins is the call
        // that gets stuck.
        device.hangIn = "ReadConfig";
        opened.OnInitDialog();
        opened.show();
        // FinishCalls is not used before this picture, since the call cannot complete until it is
        // released.
        device.WaitUntilHanging();
        SavePicture(opened, QStringLiteral("setup-%1-hung").arg(name));
        device.ReleaseHang();
        session.FinishCalls();
        // Another timer round after the release lets the dialog take in that the hang is over
        // before its last picture.
        opened.OnTimer(1);
        session.FinishCalls();
        SavePicture(opened, QStringLiteral("setup-%1-hung-ended").arg(name));
        opened.hide();
        // A new fake device drops the settings this pass left behind, such as hangIn. It also
        // drops the configuration, which is therefore put back for the next language.
        device = FakeDevice();
        device.config = LoggerWith(1);
    }
}

}  // namespace
