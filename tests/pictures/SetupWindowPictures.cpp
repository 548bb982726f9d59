// SPDX-License-Identifier: MIT
#include "setup/SetupWindowFixture.h"
#include "pictures/Picture.h"

namespace {

using SetupWindowPictures = SetupWindowTest;

TEST_F(SetupWindowPictures, ConnectedAndNotInBothLanguages) {
    for (const int language : {kLanguageEnglishUK, kLanguageFrench}) {
        const QString name = language == kLanguageEnglishUK ? QStringLiteral("en") : QStringLiteral("fr");
        SetInterfaceLanguage(language);
        session.loggerConnected = 1;
        device.attached = 1;
        CSetupDlg opened(session);
        opened.OnInitDialog();
        opened.show();
        SavePicture(opened, QStringLiteral("setup-%1-connected").arg(name));
        device.attached = 0;
        opened.OnTimer(1);
        ASSERT_EQ(session.loggerConnected, 0);
        SavePicture(opened, QStringLiteral("setup-%1-disconnected").arg(name));
        opened.hide();
    }
}

}  // namespace
