// SPDX-License-Identifier: MIT
// Pictures of the setup window, connected and not, in both languages, for people to look at.
#include <QImage>

#include "setup/SetupWindowFixture.h"
#include "support/Snapshot.h"

using namespace setup_ids;

namespace {

// Walks one dialog per language from a connected state to a detached one and saves a picture of
// each. The few expectations only check that the caption matches the language and that something
// was drawn.
TEST_F(SetupWindowTest, RendersConnectedAndDisconnectedInBothLanguages) {
    const struct {
        int language;
        const char *name;
        const char *saveCaption;
    } languages[] = {{kLanguageEnglishUK, "en", "Save Settings"}, {kLanguageFrench, "fr", "Enregistrer"}};
    for (const auto &l : languages) {
        SetInterfaceLanguage(l.language);
        // The previous pass ended with the device detached, so both flags are set again for the
        // second language.
        loggerConnected = 1;
        device.attached = 1;
        CSetupDlg opened;
        opened.OnInitDialog();
        opened.show();
        EXPECT_EQ(opened.ItemText(kSave).toStdString(), l.saveCaption);
        EXPECT_FALSE(opened.grab().toImage().isNull());
        SaveSnapshot(opened, QStringLiteral("setup-%1-connected").arg(QLatin1String(l.name)));

        device.attached = 0;
        // Calling the handler directly makes the window notice the detached logger without waiting
        // for the timer; the product text becomes one space, not an empty string.
        opened.OnTimer(1);
        EXPECT_EQ(opened.ItemText(kProduct).toStdString(), " ");
        SaveSnapshot(opened, QStringLiteral("setup-%1-disconnected").arg(QLatin1String(l.name)));
        opened.hide();
    }
}

}  // namespace
